// The input state and the door through which both backends feed it: key presses and releases,
// the mouse position and buttons, and the key repeat run on the backend's clock.
#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/input_feed.h"
#include "platform/input_internal.h"
#include "platform/keyboard.h"

namespace clayvane {
namespace input {
namespace {

KeyboardState keyboardState;
MouseState mouseState;

}  // namespace

KeyboardState& keyboard() {
  return keyboardState;
}

MouseState& mouse() {
  return mouseState;
}

void pushStroke(const KeyStroke& stroke) {
  KeyboardState& kb = keyboardState;
  if (kb.count == kb.buffer.size()) return;
  kb.buffer[(kb.head + kb.count) % kb.buffer.size()] = stroke;
  ++kb.count;
}

namespace {

void applyPosition(MouseState& m, int x, int y) {
  m.motionX += x - m.hostX;
  m.motionY += y - m.hostY;
  m.hostX = x;
  m.hostY = y;
}

// Applies one change; a button change to a new value waits for a reading.
void applyChange(MouseState& m, const MouseChange& change) {
  if (!change.isButtons) {
    applyPosition(m, change.x, change.y);
  } else if (change.buttons != m.buttons) {
    m.buttons = change.buttons;
    m.buttonsUnread = true;
  }
}

}  // namespace

void advanceHeldMouse() {
  MouseState& m = mouseState;
  m.buttonsUnread = false;
  while (!m.held.empty() && !m.buttonsUnread) {
    applyChange(m, m.held.front());
    m.held.pop_front();
  }
}

bool strokeWaiting() {
  return keyboardState.count > 0 || keyboardState.pendingScan.has_value();
}

}  // namespace input

void feedKeyDown(int keyId, KeyStroke stroke) {
  input::KeyboardState& kb = input::keyboard();
  const bool alreadyDown =
      std::any_of(kb.held.begin(), kb.held.end(),
                  [keyId](const input::HeldKey& k) { return k.keyId == keyId; });
  if (alreadyDown) return;  // the host's own repeat: the layer repeats by itself
  kb.held.push_back({keyId, stroke});
  input::pushStroke(stroke);
  kb.repeating = input::HeldKey{keyId, stroke};
  kb.repeatStartMs = backend::nowMs();
  kb.repeatsDone = 0;
}

void feedKeyUp(int keyId) {
  input::KeyboardState& kb = input::keyboard();
  std::erase_if(kb.held, [keyId](const input::HeldKey& k) { return k.keyId == keyId; });
  // Like a PC keyboard, letting go of the repeating key stops the repeat even when an earlier
  // key is still down.
  if (kb.repeating && kb.repeating->keyId == keyId) kb.repeating.reset();
}

void feedAllKeysUp() {
  input::KeyboardState& kb = input::keyboard();
  kb.held.clear();
  kb.repeating.reset();
}

void feedMousePresent(bool present) {
  input::mouse().present = present;
}

namespace {

// Every change is kept until a reading returns it: a change behind an unread button change
// waits its turn, so a press and release that come together are both seen.
void feedMouseChange(const input::MouseChange& change) {
  input::MouseState& m = input::mouse();
  if (!m.buttonsUnread) {
    input::applyChange(m, change);
    return;
  }
  if (m.held.size() == input::MaxHeldMouseChanges) {
    input::applyChange(m, m.held.front());
    m.held.pop_front();
  }
  m.held.push_back(change);
}

}  // namespace

void feedMousePosition(int x, int y) {
  feedMouseChange({false, 0, x, y});
}

void feedMouseButtons(std::uint8_t buttons) {
  feedMouseChange({true, static_cast<std::uint8_t>(buttons & 0x07), 0, 0});
}

void dropUnreadMouseChanges() {
  input::MouseState& m = input::mouse();
  while (!m.held.empty()) input::advanceHeldMouse();
  m.buttonsUnread = false;
}

bool updateKeyRepeat() {
  input::KeyboardState& kb = input::keyboard();
  if (!kb.repeating) return false;
  const double delayMs = typematicDelayMs(kb.repeatDelay);
  const double intervalMs = typematicIntervalMs(kb.repeatRate);
  const auto elapsed = static_cast<double>(backend::nowMs() - kb.repeatStartMs);
  if (elapsed < delayMs) return false;
  // Repeat n (from 0) is due at delay + n x interval after the press.
  const auto due = static_cast<std::int64_t>(std::floor((elapsed - delayMs) / intervalMs)) + 1;
  // More strokes than the buffer holds would be dropped one by one.
  const auto room = static_cast<std::int64_t>(kb.buffer.size());
  if (due - kb.repeatsDone > room) kb.repeatsDone = due - room;
  const bool added = kb.repeatsDone < due;
  for (; kb.repeatsDone < due; ++kb.repeatsDone) input::pushStroke(kb.repeating->stroke);
  return added;
}

std::optional<std::int64_t> nextKeyRepeatMs() {
  const input::KeyboardState& kb = input::keyboard();
  if (!kb.repeating) return std::nullopt;
  // A full buffer drops every repeat: none can change what the program sees.
  if (kb.count == kb.buffer.size()) return std::nullopt;
  const double delayMs = typematicDelayMs(kb.repeatDelay);
  const double intervalMs = typematicIntervalMs(kb.repeatRate);
  const double dueMs = delayMs + static_cast<double>(kb.repeatsDone) * intervalMs;
  return kb.repeatStartMs + static_cast<std::int64_t>(std::floor(dueMs));
}

void resetInput() {
  input::keyboard() = input::KeyboardState{};
  input::mouse() = input::MouseState{};
  device::resetCalls();
}

}  // namespace clayvane
