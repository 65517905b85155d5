// The input state and the door through which both backends feed it: key presses and releases,
// the mouse position and buttons, and the key repeat run on the backend's clock.
#include <algorithm>
#include <cmath>

#include "platform/backend.h"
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

void feedMousePosition(int x, int y) {
  input::MouseState& m = input::mouse();
  m.motionX += x - m.hostX;
  m.motionY += y - m.hostY;
  m.hostX = x;
  m.hostY = y;
}

void feedMouseButtons(std::uint8_t buttons) {
  input::mouse().buttons = buttons & 0x07;
}

void updateKeyRepeat() {
  input::KeyboardState& kb = input::keyboard();
  if (!kb.repeating) return;
  const double delayMs = typematicDelayMs(kb.repeatDelay);
  const double intervalMs = typematicIntervalMs(kb.repeatRate);
  const auto elapsed = static_cast<double>(backend::nowMs() - kb.repeatStartMs);
  if (elapsed < delayMs) return;
  // Repeat n (from 0) is due at delay + n x interval after the press.
  const auto due = static_cast<std::int64_t>(std::floor((elapsed - delayMs) / intervalMs)) + 1;
  for (; kb.repeatsDone < due; ++kb.repeatsDone) input::pushStroke(kb.repeating->stroke);
}

void resetInput() {
  input::keyboard() = input::KeyboardState{};
  input::mouse() = input::MouseState{};
}

}  // namespace clayvane
