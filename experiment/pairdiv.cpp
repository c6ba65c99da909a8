// pairdiv: the average of c + (n - c) div 2 over the cases.
#include "experiment/driver.h"

int main() { experiment::RunProgram({experiment::PairDivCount, nullptr}); }
