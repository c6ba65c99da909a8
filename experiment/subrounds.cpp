// subrounds: the average number of subtract-the-minimum rounds per case.
#include "experiment/driver.h"

namespace {
int16_t Rounds(const experiment::CaseArray& a, int n) {
  experiment::CaseArray work = a;  // the rounds change the elements
  return experiment::CountRounds(work, n);
}
}  // namespace

int main(int argc, char** argv) {
  experiment::AnswerHelpOrVersion(
      argc, argv, "subrounds",
      "The count of a case: the rounds of subtracting the least value from every\n"
      "nonzero element until all are zero.\n");
  experiment::RunProgram({Rounds, nullptr});
}
