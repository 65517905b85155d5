// Stand-in display backend for the graphics tests while the headless backend is not built:
// weak definitions, so the real backend's take over as soon as it is linked.
#include "platform/backend.h"

namespace clayvane::backend {

[[gnu::weak]] void openDisplay() {}
[[gnu::weak]] void closeDisplay() {}
[[gnu::weak]] std::int64_t nowMs() {
  return 0;
}
[[gnu::weak]] void beginDeviceCall() {}
[[gnu::weak]] void endDeviceCall(bool) {}
[[gnu::weak]] void pageFlipped() {}

}  // namespace clayvane::backend
