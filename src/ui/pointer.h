// The software pointer, the input poll that turns the devices into an InputCode, and the
// loop idiom every pointer screen uses.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace clayvane {

// The byte result of one poll. With a mouse it is the button byte itself, so 6 and 7 occur
// (right and middle; all three) and mean nothing to any screen.
enum class InputCode : std::uint8_t { None = 0, Select = 1, Back = 2, Yes = 3, No = 4, Ok = 5 };

struct PointerState {
  int x = 0;  // top-left pixel of the cursor box: the hot spot
  int y = 0;
  bool mousePresent = false;
  ImageBlock cursorSprite;
  ImageBlock cursorMask;
  ImageBlock cursorBackground;
  unsigned imageSize = 0;
  InputCode lastInputCode = InputCode::None;
};

extern PointerState pointerState;

void drawCursor();
void grabAndDrawCursor();
void eraseCursor();
void movePointerX(int direction, int step);
void movePointerY(int direction, int step);

void waitKeyRelease();
InputCode pollKeys();
InputCode pollKeyboardPointer();
InputCode pollPointer();
void waitInputRelease();

}  // namespace clayvane
