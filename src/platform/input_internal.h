// The input state shared by the keyboard and mouse services and the feed: the type-ahead
// buffer, the keys held down, the key repeat and the mouse driver's state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/input_feed.h"

namespace clayvane::input {

// The BIOS buffer holds this many keystrokes; an extended key takes one slot.
inline constexpr std::size_t MaxBufferedKeys = 15;

inline constexpr int kDefaultRepeatRate = 10;
inline constexpr int kDefaultRepeatDelay = 1;

struct HeldKey {
  int keyId = 0;
  KeyStroke stroke;
};

struct KeyboardState {
  std::array<KeyStroke, MaxBufferedKeys> buffer{};
  std::size_t head = 0;   // index of the oldest stroke
  std::size_t count = 0;  // strokes waiting
  // The scan code of an extended key whose 0 has been read.
  std::optional<std::uint8_t> pendingScan;
  std::vector<HeldKey> held;  // in the order they went down
  bool lastKeyHeld = false;   // previous keyHeld answer, for the settle rule

  int repeatRate = kDefaultRepeatRate;
  int repeatDelay = kDefaultRepeatDelay;
  // The key that repeats (the last one pressed, while it stays down).
  std::optional<HeldKey> repeating;
  std::int64_t repeatStartMs = 0;  // when it went down
  std::int64_t repeatsDone = 0;
};

// A mouse change that waits behind a button change no reading has returned yet.
struct MouseChange {
  bool isButtons = false;
  std::uint8_t buttons = 0;
  int x = 0;
  int y = 0;
};

// Changes held at most; beyond it the oldest is applied at once.
inline constexpr std::size_t MaxHeldMouseChanges = 64;

struct MouseState {
  bool present = true;
  int hostX = 320;
  int hostY = 175;
  std::uint8_t buttons = 0;  // what a reading returns
  // buttons changed and no reading has returned the new value yet; later changes wait in held.
  bool buttonsUnread = false;
  std::deque<MouseChange> held;
  int motionX = 0;  // pixels moved since the last motion test
  int motionY = 0;
  int xMin = 0, yMin = 0, xMax = 639, yMax = 349;
  // Previous answers, for the settle rule.
  std::uint8_t lastButtons = 0;
  int lastX = -1;
  int lastY = -1;
};

KeyboardState& keyboard();
MouseState& mouse();

// After a buttons reading: the held changes up to and including the next button change apply.
void advanceHeldMouse();

// Puts a stroke into the buffer; dropped when the buffer is full.
void pushStroke(const KeyStroke& stroke);
bool strokeWaiting();

}  // namespace clayvane::input
