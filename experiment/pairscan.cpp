// pairscan: the average of n minus the equal pairs of each case.
#include "experiment/driver.h"

int main() { experiment::RunProgram({experiment::PairScanCount, nullptr}); }
