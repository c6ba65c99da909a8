// pairhalf: the average of (n - c) / 2 + c over the cases, in Reals.
#include "experiment/driver.h"

int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "pairhalf",
      "The count of a case: (n - c) / 2 + c in real numbers, where c starts at n\n"
      "and drops by one for each equal pair of a bounded scan.\n");
  experiment::RunProgram({experiment::CountKind::kHalves, experiment::PairHalfHalvesBatch});
}
