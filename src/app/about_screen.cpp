// The About panel: product name, description and credits, dismissed by the right mouse button
// (or Esc without a mouse).
#include "app/about_screen.h"
#include "platform/colours.h"

#include <string>

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "ui/panels.h"
#include "ui/pointer.h"
#include "text/product_info.h"

namespace clayvane {

// Draws the credits panel and then blocks until the user asks to go back, reading the mouse
// buttons or the keyboard depending on what pointerState says is present. It ends with
// waitInputRelease, so the press that closed the panel is dealt with before the caller goes on.
void aboutScreen() {
  drawPanel(120, 37, 500, 177, kLightGrey, 2);
  struct Line {
    int row;
    int colour;
    std::string text;
  };
  const std::string title = std::string(kProductName) + " - Version " + kProductVersion;
  const Line lines[] = {
      {8, 0, title},
      {9, 4, "a pottery tools for VRML"},
      {12, 1, "Program and Design :"},
      {14, 8, kCreditAuthor},
      {16, 8, kProductWebAddress},
      {17, 8, kCreditEmail},
      {20, 1,
       pointerState.mousePresent ? "Click right mouse button to continue..."
                                 : "Press ESC to continue..."},
  };
  for (const Line& line : lines) {
    setcolor(line.colour);
    centerText(line.row, line.text);
  }
  // The button state is cast straight to InputCode, so the loop relies on the right button's value
  // being equal to InputCode::Back.
  do {
    pointerState.lastInputCode =
        pointerState.mousePresent ? static_cast<InputCode>(mouseButtons()) : pollKeys();
  } while (pointerState.lastInputCode != InputCode::Back);
  waitInputRelease();
}

}  // namespace clayvane
