// subrounds: the average number of subtract-the-minimum rounds per case.
#include "experiment/driver.h"

int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "subrounds",
      "The count of a case: the rounds of subtracting the least value from every\n"
      "nonzero element until all are zero.\n");
  experiment::RunProgram({experiment::CountRoundsOfEach});
}
