// The form that each x86-64 processor gets, by the extensions it reports:
// models from the bare x86-64 baseline to AVX2 with its bit instructions,
// and the ones that have only part of what the AVX2 form needs.
#include <gtest/gtest.h>

#include <string>

#include "experiment/forms.h"

namespace experiment {
namespace {

TEST(X86Forms, EachProcessorGetsTheFastestFormItRuns) {
  struct Model {
    const char* name;
    Extensions has;
    const MeasureForm* form;
  };
  const Model models[] = {
      // The baseline and the steps up from it.
      {"x86-64 baseline (SSE2 only)", 0, &kSse2Form},
      {"popcount (Nehalem)", kPopcount, &kSse2PopcountForm},
      {"AVX2, BMI1, BMI2, popcount (Haswell)", kAvx2 | kBmi1 | kBmi2 | kPopcount, &kAvx2Form},
      // Part of what the AVX2 form needs: the fastest form whose needs are met.
      {"AVX2, BMI1, popcount, no BMI2", kAvx2 | kBmi1 | kPopcount, &kSse2PopcountForm},
      {"AVX2, BMI2, popcount, no BMI1", kAvx2 | kBmi2 | kPopcount, &kSse2PopcountForm},
      {"AVX2, BMI1, BMI2, no popcount", kAvx2 | kBmi1 | kBmi2, &kSse2Form},
      {"BMI1, BMI2, popcount, no AVX2", kBmi1 | kBmi2 | kPopcount, &kSse2PopcountForm},
      {"AVX2 alone", kAvx2, &kSse2Form},
  };
  for (const Model& m : models) {
    EXPECT_EQ(std::string(FormFor(BuiltForms(), m.has).name), m.form->name) << m.name;
  }
}

}  // namespace
}  // namespace experiment
