// The forms of a build for any processor family without forms of its own:
// the plain loops alone.
#include "experiment/forms.h"

namespace experiment {
namespace {

bool Always() { return true; }

const BuiltForm kForms[] = {{&kPlainForm, Always}};

}  // namespace

FormList BuiltForms() { return {kForms, 1}; }

}  // namespace experiment
