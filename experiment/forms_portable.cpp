// The forms of a build for any processor family without forms of its own:
// the plain loops alone.
#include "experiment/forms.h"

namespace experiment {
namespace {

const BuiltForm kForms[] = {{&kPlainForm, 0}};

}  // namespace

FormList BuiltForms() { return {kForms, 1}; }

Extensions ProcessorExtensions() { return 0; }

}  // namespace experiment
