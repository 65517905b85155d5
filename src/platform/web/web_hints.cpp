// The program's hints to the page: each becomes a call of the page's Module.onTextField,
// Module.onPreview or Module.onProfileChanged with true or false.
#include "platform/page_hints.h"
#include "platform/web/web_page_calls.h"

namespace clayvane {
namespace {

enum HintKind : int { kTextField = 0, kPreview = 1, kProfile = 2 };

}  // namespace

void hintTextField(bool open) {
  clayvane_js_hint(kTextField, open ? 1 : 0);
}

void hintPreview(bool shown) {
  clayvane_js_hint(kPreview, shown ? 1 : 0);
}

void hintProfileChanged(bool differs) {
  clayvane_js_hint(kProfile, differs ? 1 : 0);
}

}  // namespace clayvane
