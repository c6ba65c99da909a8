// The forms of an x86-64 build and what each needs of the processor,
// looked up by the processor's own report of its extensions. AVX2 is taken
// together with the bit instructions of BMI1 and BMI2 (which every
// processor with AVX2 but a few has) and popcount; SSE2 is part of every
// x86-64 processor. Built with the baseline instructions, like all the
// code that runs before a form is chosen.
#include "experiment/forms.h"

namespace experiment {
namespace {

const BuiltForm kForms[] = {
    {&kAvx2Form, kAvx2 | kBmi1 | kBmi2 | kPopcount},
    {&kSse2PopcountForm, kPopcount},
    {&kSse2Form, 0},
    {&kPlainForm, 0},
};

}  // namespace

FormList BuiltForms() { return {kForms, static_cast<int>(sizeof kForms / sizeof kForms[0])}; }

Extensions ProcessorExtensions() {
  __builtin_cpu_init();
  Extensions has = 0;
  if (__builtin_cpu_supports("popcnt")) has |= kPopcount;
  if (__builtin_cpu_supports("avx2")) has |= kAvx2;
  if (__builtin_cpu_supports("bmi")) has |= kBmi1;
  if (__builtin_cpu_supports("bmi2")) has |= kBmi2;
  return has;
}

}  // namespace experiment
