// The forms of the measures: one per set of processor instructions (the
// plain loops, SSE2, SSE2 with the popcount instruction, AVX2), each a set
// of batch kernels from which measures.cpp makes the four measures. The
// build holds the forms of the processor family it is for; the first of
// them that the processor can run is chosen once, at start-up.
#pragma once

#include <cstdint>

#include "experiment/case_array.h"

namespace experiment {

// Fills out[0..count) from cases[0..count), all of size n (1 to 24); reads
// elements 1..n of each case only and changes none.
using BatchKernel = void (*)(const CaseArray* cases, int count, int n, int16_t* out);

// The three counts of one case from which all four measures follow, each
// what the kernel of the same name below gives.
struct CaseCounts {
  int16_t distinct;    // distinctPositiveBatch: -1 for a case holding 0 or a negative value
  int16_t scan;        // boundedScanBatch: the c of BoundedPairScan
  int16_t equalPairs;  // equalPairsBatch
};

// The same contract as BatchKernel, with the three counts of each case.
using CountsKernel = void (*)(const CaseArray* cases, int count, int n, CaseCounts* out);

struct MeasureForm {
  const char* name;
  // The distinct values of a case of positive values; -1 for a case that
  // holds 0 or a negative value.
  BatchKernel distinctPositiveBatch;
  // The c of BoundedPairScan.
  BatchKernel boundedScanBatch;
  // The number of pairs j < i with equal elements.
  BatchKernel equalPairsBatch;
  // The three above in one pass over each case, the equal-value relation
  // worked out once for all three.
  CountsKernel allCountsBatch;
};

// A form of this build and whether this processor has its instructions
// (a function of the baseline instructions, never of the form's own).
struct BuiltForm {
  const MeasureForm* form;
  bool (*runsHere)();
};

struct FormList {
  const BuiltForm* entries;
  int count;
};

// The forms of this build, the fastest first; the last one is the plain
// loops, which run on any processor.
FormList BuiltForms();

// The first of BuiltForms that runs on this processor.
const MeasureForm& ChosenForm();

// The forms, each defined in a file of its own; which of them a build
// holds is up to forms_<family>.cpp.
extern const MeasureForm kPlainForm;
extern const MeasureForm kSse2Form;
extern const MeasureForm kSse2PopcountForm;
extern const MeasureForm kAvx2Form;

}  // namespace experiment
