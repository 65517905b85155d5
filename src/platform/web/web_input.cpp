// The page's input events to the input services: keys through the key map, the mouse fed as it
// comes (the input state keeps each button change until a reading returns it, so a press and
// release that arrive together still reach a polling screen).
#include <array>
#include <cstdint>

#include "platform/input_feed.h"
#include "platform/web/web_internal.h"
#include "platform/web/web_keymap.h"

namespace clayvane::web {
namespace {

constexpr int kMaxEventsPerTake = 64;
constexpr int kIntsPerEvent = 4;

void handle(const std::int32_t* event) {
  switch (static_cast<EventKind>(event[0])) {
    case EventKind::Move:
      feedMousePosition(event[1], event[2]);
      break;
    case EventKind::Buttons:
      feedMouseButtons(static_cast<std::uint8_t>(event[1] & 7));
      break;
    case EventKind::KeyDown:
      if (const auto stroke =
              keyStroke(event[1], static_cast<char32_t>(event[2]), static_cast<unsigned>(event[3])))
        feedKeyDown(event[1], *stroke);
      break;
    case EventKind::KeyUp:
      feedKeyUp(event[1]);
      break;
    case EventKind::ReleaseAll:
      feedAllKeysUp();
      feedMouseButtons(0);
      break;
  }
}

}  // namespace

bool takeHostEvents() {
  std::array<std::int32_t, kMaxEventsPerTake * kIntsPerEvent> events{};
  bool any = false;
  for (;;) {
    const int count = clayvane_js_take_events(events.data(), kMaxEventsPerTake);
    for (int i = 0; i < count; ++i) handle(&events[static_cast<std::size_t>(i * kIntsPerEvent)]);
    any = any || count > 0;
    if (count < kMaxEventsPerTake) return any;
  }
}

}  // namespace clayvane::web
