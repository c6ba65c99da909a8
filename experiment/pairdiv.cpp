// pairdiv: the average of c + (n - c) div 2 over the cases.
#include "experiment/driver.h"

int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "pairdiv",
      "The count of a case: c + (n - c) div 2, where c starts at n and drops by\n"
      "one for each equal pair of a bounded scan.\n");
  experiment::RunProgram({experiment::CountKind::kWhole, experiment::PairDivCountBatch});
}
