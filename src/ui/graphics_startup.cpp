// Entering and leaving graphics mode: the cursor images drawn with the library's own lines and
// fills, and the one-time choice between the mouse and the keyboard pointer.
#include "ui/graphics_startup.h"

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "ui/message_box.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

// The cursor box, both corners included.
constexpr int kCursorRight = 7;
constexpr int kCursorBottom = 12;

}  // namespace

void buildCursorSprites() {
  PointerState& p = pointerState;
  p.imageSize = imagesize(0, 0, kCursorRight, kCursorBottom);
  p.cursorSprite = allocateImage(p.imageSize);
  p.cursorMask = allocateImage(p.imageSize);
  p.cursorBackground = allocateImage(p.imageSize);

  // Drawn on page 0 while page 1 is shown.
  setvisualpage(1);
  setactivepage(0);

  // The white arrow with its stem, on black.
  setcolor(kWhite);
  line(1, 1, 1, 8);
  line(2, 2, 6, 6);
  line(6, 6, 1, 8);
  line(5, 8, 6, 11);
  setfillstyle(kSolidFill, kWhite);
  floodfill(2, 7, kWhite);
  getimage(0, 0, kCursorRight, kCursorBottom, p.cursorSprite);
  cleardevice();

  // The mask: a white block with the arrow's outline shape cut out in black.
  setcolor(kWhite);
  rectangle(0, 0, 10, 15);
  floodfill(1, 8, kWhite);
  setcolor(kBlack);
  line(0, 0, 0, 9);
  line(0, 0, 7, 7);
  line(7, 7, 0, 9);
  line(4, 9, 5, 11);
  setfillstyle(kEmptyFill, kBlack);
  floodfill(1, 8, kBlack);
  getimage(0, 0, kCursorRight, kCursorBottom, p.cursorMask);

  cleardevice();
  setvisualpage(0);
}

void startGraphics(int mode) {
  // The driver is part of the platform and always there; a backend that cannot show the
  // picture reports that itself when the display opens.
  initgraph(kVgaDriver, mode, "");
  buildCursorSprites();
  if (detectMouse() != 0) {
    pointerState.mousePresent = true;
    setMouseRange(0, 0, getmaxx(), getmaxy());
    return;
  }
  pointerState.mousePresent = false;
  pointerState.x = getmaxx() / 2;
  pointerState.y = getmaxy() / 2;
  setTypematic(0, 0);
  messageBox("Mouse Driver is not active, use your Keyboard instead.");
}

void stopGraphics() {
  // Freed in the order they were allocated in.
  pointerState.cursorSprite = ImageBlock{};
  pointerState.cursorMask = ImageBlock{};
  pointerState.cursorBackground = ImageBlock{};
  closegraph();
  setTypematic(10, 1);
}

}  // namespace clayvane
