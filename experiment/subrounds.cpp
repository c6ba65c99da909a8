// subrounds: the average number of subtract-the-minimum rounds per case.
#include "experiment/driver.h"

// Hands the shared driver a batch kernel that counts rounds, once the command line has been
// checked.
int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "subrounds",
      "The count of a case: its rounds. Each takes m, the smallest positive\n"
      "element, or the first nonzero element where that is negative, clears the\n"
      "elements equal to m and subtracts m from the others at or above it.\n");
  // The kind must match the kernel's unit: whole rounds here, halves in pairhalf.
  experiment::RunProgram({experiment::CountKind::kWhole, experiment::CountRoundsBatch});
}
