// The one door through which input enters: the backends (the SDL window, the headless script)
// turn host events into these calls, which fill the key buffer and the mouse state.
#pragma once

#include <cstdint>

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
void feedMouseButtons(std::uint8_t buttons);

// Runs the key repeat up to the backend's clock; called at every device call.
void updateKeyRepeat();

// Back to the state at program start (tests).
void resetInput();

}  // namespace clayvane
