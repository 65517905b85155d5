// The one door through which input enters: the backends (the SDL window, the headless script)
// turn host events into these calls, which fill the key buffer and the mouse state.
#pragma once

#include <cstdint>
#include <optional>

namespace clayvane {

// A PC key code: a character, or extended (0 then scan).
struct KeyStroke {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool extended = false;
};

// keyId names the physical key (any stable number); a key already down is not pressed again.
void feedKeyDown(int keyId, KeyStroke stroke);
void feedKeyUp(int keyId);
void feedAllKeysUp();

void feedMousePresent(bool present);
// Host pointer position in screen pixels (before the confinement rectangle).
void feedMousePosition(int x, int y);
// A button change is kept until a buttons reading returns it; changes after it wait their turn.
void feedMouseButtons(std::uint8_t buttons);
// Applies the mouse changes no reading has taken, at once: called when the program has waited a
// while without reading the buttons, so a click where nothing reads buttons never fires later.
void dropUnreadMouseChanges();

// Runs the key repeat up to the backend's clock; called at every device call. True when it
// added a stroke.
bool updateKeyRepeat();
// The earliest clock value at which updateKeyRepeat adds a stroke; none when no key repeats.
std::optional<std::int64_t> nextKeyRepeatMs();

// Back to the state at program start (tests).
void resetInput();

}  // namespace clayvane
