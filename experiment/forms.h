// The forms of the measures: one per set of processor instructions (the
// plain loops, SSE2, SSE2 with the popcount instruction, AVX2), each a set
// of batch kernels from which measures.cpp makes the four measures. The
// build holds the forms of the processor family it is for; the first of
// them that the processor can run is chosen once, at start-up.
//
// What a form file (form_plain.cpp, form_sse2.cpp, form_sse2_popcnt.cpp,
// form_avx2.cpp, forms_<family>.cpp) may hold and include. The extended
// forms are compiled with instructions that the processor may lack (their
// own flags in experiment/CMakeLists.txt); if one of their functions had a
// name that another file defines too (an inline function of a header, a
// template), the linker would keep one copy for the whole program, and it
// could be the one with AVX2 in it. So nothing but the form itself may be
// visible outside its file, kept by four devices:
//  - Internal linkage. All of a form file but its MeasureForm is in an
//    unnamed namespace, and so is all the code of the headers the forms
//    share (baseline_form.h, sse2_steps.h, sized_batch.h): each form
//    compiles its own copy, with its own instructions. Beyond those a form
//    includes headers with no function body (this one, case_array.h,
//    test_files.h), the intrinsics, and standard headers whose functions
//    are inlined (memcpy); never measures.h, real/ or textio/.
//  - -fno-exceptions on the extended forms, which throw nothing: with
//    exceptions, a sanitizer build's cleanups make the object define a weak
//    reference to the C++ run-time's personality routine.
//  - The symbol check: the test measure_forms_extended_symbols
//    (form_symbols.cmake) lists what each extended object defines and fails
//    on any global or weak function or weak object, naming it; only the form
//    tables, data, may be global.
//  - The table chosen at run time: forms_<family>.cpp lists the build's
//    forms, the fastest first, with the extensions each needs (BuiltForms);
//    code built with the baseline instructions asks the processor and picks
//    the first that it runs, once (ChosenForm), and a form's kernels are
//    reached only through its MeasureForm. measures_test holds the table's
//    order, for x86-64 processor models too (forms_x86_64_test.cpp, and the
//    models of tests/cross/run).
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

// The extensions of the processor family's baseline instructions that a
// form may need, one bit each.
using Extensions = uint32_t;
constexpr Extensions kPopcount = 1;  // x86-64: POPCNT
constexpr Extensions kAvx2 = 2;      // x86-64: AVX2
constexpr Extensions kBmi1 = 4;      // x86-64: BMI1 (ANDN, BLSR, TZCNT)
constexpr Extensions kBmi2 = 8;      // x86-64: BMI2 (BZHI)

// A form of this build and the extensions it needs.
struct BuiltForm {
  const MeasureForm* form;
  Extensions needs;
};

struct FormList {
  const BuiltForm* entries;
  int count;
};

// The forms of this build, the fastest first; the last one is the plain
// loops, which need nothing and run on any processor.
FormList BuiltForms();

// The extensions that this processor has, of those that the forms of this
// build need: asked of the processor by code built with the baseline
// instructions, never with a form's own.
Extensions ProcessorExtensions();

// Whether a processor with the extensions `has` runs the form of entry.
bool RunsWith(const BuiltForm& entry, Extensions has);

// The first of forms that a processor with the extensions `has` runs (the
// plain form when none does): which form each processor gets.
const MeasureForm& FormFor(FormList forms, Extensions has);

// FormFor(BuiltForms(), ProcessorExtensions()), worked out once.
const MeasureForm& ChosenForm();

// The forms, each defined in a file of its own; which of them a build
// holds is up to forms_<family>.cpp.
extern const MeasureForm kPlainForm;
extern const MeasureForm kSse2Form;
extern const MeasureForm kSse2PopcountForm;
extern const MeasureForm kAvx2Form;

}  // namespace experiment
