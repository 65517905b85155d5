// The software pointer: drawing and erasing the arrow cursor, moving it with keys, and the
// polls that turn the mouse or the keyboard into an InputCode.
#include "ui/pointer.h"

#include <cstdint>

#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace clayvane {

PointerState pointerState;

namespace {

constexpr int kCursorWidth = 8;
constexpr int kCursorHeight = 13;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// Saves the screen under the cursor box at the pointer and draws the cursor there.
void saveAndDrawCursor() {
  PointerState& p = pointerState;
  getimage(p.x, p.y, p.x + kCursorWidth - 1, p.y + kCursorHeight - 1, p.cursorBackground);
  drawCursor();
}

// The clamping rule of the keyboard pointer, on one axis with the given largest value.
int stepCoordinate(int value, int direction, int step, int largest) {
  if (direction > 0) return value + step < largest ? value + step : largest;
  return value - step > 0 ? value - step : 0;
}

// The character keys shared by both keyboard polls.
InputCode codeOfCharacter(std::uint8_t c) {
  switch (static_cast<std::uint8_t>(upCase(static_cast<char>(c)))) {
    case kEnter:
      return InputCode::Select;
    case kEsc:
      return InputCode::Back;
    case 'Y':
      return InputCode::Yes;
    case 'T':
      return InputCode::No;
    case 'O':
      return InputCode::Ok;
    default:
      return InputCode::None;
  }
}

}  // namespace

void drawCursor() {
  const PointerState& p = pointerState;
  putimage(p.x, p.y, p.cursorMask, AndPut);
  putimage(p.x, p.y, p.cursorSprite, OrPut);
}

void grabAndDrawCursor() {
  if (pointerState.mousePresent) {
    pointerState.x = mouseX();
    pointerState.y = mouseY();
  }
  saveAndDrawCursor();
}

void eraseCursor() {
  putimage(pointerState.x, pointerState.y, pointerState.cursorBackground, CopyPut);
}

void movePointerX(int direction, int step) {
  eraseCursor();
  pointerState.x = stepCoordinate(pointerState.x, direction, step, getmaxx());
  saveAndDrawCursor();
}

void movePointerY(int direction, int step) {
  eraseCursor();
  pointerState.y = stepCoordinate(pointerState.y, direction, step, getmaxy());
  saveAndDrawCursor();
}

void waitKeyRelease() {
  // Returns only when the reading right after a flush and the next one both show no key down,
  // so characters typed while a key is held are discarded.
  bool held = true;
  for (;;) {
    const bool now = keyHeld();
    if (!now && !held) return;
    flushKeyboard();
    held = keyHeld();
  }
}

InputCode pollKeys() {
  if (!keyPressed()) return InputCode::None;
  const std::uint8_t c = readKey();
  waitKeyRelease();
  return codeOfCharacter(c);
}

InputCode pollKeyboardPointer() {
  if (!keyPressed()) return InputCode::None;
  const std::uint8_t c = readKey();
  if (c == 0) {
    switch (readKey()) {
      case kScanUp:
        movePointerY(-1, 1);
        break;
      case kScanDown:
        movePointerY(1, 1);
        break;
      case kScanLeft:
        movePointerX(-1, 1);
        break;
      case kScanRight:
        movePointerX(1, 1);
        break;
      default:
        break;
    }
    return InputCode::None;
  }
  switch (c) {
    case '8':
      movePointerY(-1, 10);
      return InputCode::None;
    case '2':
      movePointerY(1, 10);
      return InputCode::None;
    case '4':
      movePointerX(-1, 10);
      return InputCode::None;
    case '6':
      movePointerX(1, 10);
      return InputCode::None;
    default:
      return codeOfCharacter(c);
  }
}

InputCode pollPointer() {
  if (mouseMoved() && pointerState.mousePresent) {
    eraseCursor();
    grabAndDrawCursor();
  }
  if (pointerState.mousePresent) return static_cast<InputCode>(mouseButtons());
  return pollKeyboardPointer();
}

void waitInputRelease() {
  if (pointerState.mousePresent) {
    while (mouseButtons() != 0) {
    }
    return;
  }
  waitKeyRelease();
}

}  // namespace clayvane
