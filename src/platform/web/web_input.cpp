// The page's input events to the input services: keys through the key map, the mouse with each
// button change held briefly so that a press and release that arrive together still reach a
// polling screen.
#include <array>
#include <cstdint>
#include <deque>

#include "platform/input_feed.h"
#include "platform/web/web_internal.h"
#include "platform/web/web_keymap.h"

namespace clayvane::web {
namespace {

// A button change stays visible at least this long before the next mouse change applies.
constexpr double kButtonHoldMs = 30;
constexpr int kMaxEventsPerTake = 64;
constexpr int kIntsPerEvent = 4;

struct MouseChange {
  bool isButtons = false;
  std::uint8_t buttons = 0;
  int x = 0;
  int y = 0;
};

struct InputState {
  std::deque<MouseChange> mouseQueue;
  double holdUntilMs = 0;
};
InputState input;

void queueMouse(const MouseChange& change, double nowMs) {
  input.mouseQueue.push_back(change);
  applyDueMouseChanges(nowMs);
}

void handle(const std::int32_t* event, double nowMs) {
  switch (static_cast<EventKind>(event[0])) {
    case EventKind::Move:
      queueMouse({false, 0, event[1], event[2]}, nowMs);
      break;
    case EventKind::Buttons:
      queueMouse({true, static_cast<std::uint8_t>(event[1] & 7), 0, 0}, nowMs);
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
      queueMouse({true, 0, 0, 0}, nowMs);
      break;
  }
}

}  // namespace

bool takeHostEvents(double nowMs) {
  std::array<std::int32_t, kMaxEventsPerTake * kIntsPerEvent> events{};
  bool any = false;
  for (;;) {
    const int count = clayvane_js_take_events(events.data(), kMaxEventsPerTake);
    for (int i = 0; i < count; ++i)
      handle(&events[static_cast<std::size_t>(i * kIntsPerEvent)], nowMs);
    any = any || count > 0;
    if (count < kMaxEventsPerTake) return any;
  }
}

double applyDueMouseChanges(double nowMs) {
  while (!input.mouseQueue.empty()) {
    if (nowMs < input.holdUntilMs) return input.holdUntilMs - nowMs;
    const MouseChange change = input.mouseQueue.front();
    input.mouseQueue.pop_front();
    if (change.isButtons) {
      feedMouseButtons(change.buttons);
      input.holdUntilMs = nowMs + kButtonHoldMs;
    } else {
      feedMousePosition(change.x, change.y);
    }
  }
  return -1;
}

void resetInputTranslation() {
  input = {};
}

}  // namespace clayvane::web
