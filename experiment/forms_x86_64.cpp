// The forms of an x86-64 build and what each needs of the processor,
// looked up by the processor's own report of its extensions. AVX2 is taken
// together with the bit instructions of BMI1 and BMI2 (which every
// processor with AVX2 but a few has) and popcount; SSE2 is part of every
// x86-64 processor. Built with the baseline instructions, like all the
// code that runs before a form is chosen.
#include "experiment/forms.h"

namespace experiment {
namespace {

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

bool HasPopcount() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
}

bool Always() { return true; }

const BuiltForm kForms[] = {
    {&kAvx2Form, HasAvx2},
    {&kSse2PopcountForm, HasPopcount},
    {&kSse2Form, Always},
    {&kPlainForm, Always},
};

}  // namespace

FormList BuiltForms() { return {kForms, static_cast<int>(sizeof kForms / sizeof kForms[0])}; }

}  // namespace experiment
