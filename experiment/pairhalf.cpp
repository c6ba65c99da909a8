// pairhalf: the average of (n - c) / 2 + c over the cases, in Reals.
#include "experiment/driver.h"

int main() { experiment::RunProgram({nullptr, experiment::PairHalfCount}); }
