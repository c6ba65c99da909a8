// pairscan: the average of n minus the equal pairs of each case.
#include "experiment/driver.h"

int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "pairscan",
      "The count of a case: n minus the number of equal pairs among its n\n"
      "elements.\n");
  experiment::RunProgram({experiment::CountKind::kWhole, experiment::PairScanCountBatch});
}
