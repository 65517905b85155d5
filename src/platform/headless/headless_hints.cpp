// A scripted run has no page around it: the program's hints to one change nothing.
#include "platform/page_hints.h"

namespace clayvane {

void hintTextField(bool /*open*/) {}
void hintPreview(bool /*shown*/) {}
void hintProfileChanged(bool /*differs*/) {}

}  // namespace clayvane
