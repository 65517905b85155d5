// Panels, frames and text placed on the 8 x 8 cell grid.
#include "ui/panels.h"

#include <array>
#include <cstdint>

#include "platform/colours.h"
#include "platform/graphics.h"

namespace clayvane {

namespace {

constexpr std::size_t kMenuLineLength = 11;

}  // namespace

// The caller's drawing colour is read first and put back last, so a panel can be drawn in the
// middle of other drawing.
void drawPanel(int x1, int y1, int x2, int y2, int fillColour, int frameStyle) {
  const int saved = getcolor();
  setcolor(fillColour);
  // The pattern in use is set again with the panel's colour: the library's own all-bits
  // pattern, so the panel is solid.
  FillPattern pattern{};
  getfillpattern(pattern);
  setfillpattern(pattern, fillColour);
  const std::array<Point, 4> corners{{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
  fillpoly(corners);
  if (frameStyle > 0) {
    setcolor(kWhite);
    rectangle(x1, y1, x2, y2);
  }
  // Runs after the white outline because it paints over it; the two lines share its lower-left,
  // lower-right and upper-right corners, which end up dark grey.
  if (frameStyle == 2) {
    setcolor(kDarkGrey);
    line(x1, y2, x2, y2);
    line(x2, y2, x2, y1);
  }
  setcolor(saved);
}

// The reverse of the raised frame: white goes last, over the bottom and right edges.
void drawSunkenFrame(int x1, int y1, int x2, int y2) {
  const int saved = getcolor();
  setcolor(kDarkGrey);
  rectangle(x1, y1, x2, y2);
  setcolor(kWhite);
  line(x1, y2, x2, y2);
  line(x2, y2, x2, y1);
  setcolor(saved);
}

// Cells count from 1, pixels from 0: column 3, row 2 is pixel (16, 8).
void moveToCell(int column, int row) {
  moveto(static_cast<std::int16_t>((column - 1) * 8), static_cast<std::int16_t>((row - 1) * 8));
}

void centerText(int row, std::string_view text) {
  const auto length = static_cast<std::int16_t>(text.size());
  const auto column = static_cast<std::uint8_t>((80 - length) / 2);
  moveToCell(column, row);
  outtext(text);
}

// Items lie end to end, each width bytes long, without separators: with width 8, item 3 starts at
// byte 16. Unlike the panel functions, this leaves its colour set.
void drawMenuItem(int colour, int row, int column, int item, std::string_view items, int width) {
  setcolor(colour);
  moveToCell(column, static_cast<std::uint8_t>(row + item - 1));
  std::string_view text;
  const long start = static_cast<long>(width) * (item - 1);
  // Item 0 or one past the end leaves the text empty; substr would throw for a start beyond the
  // end.
  if (start >= 0 && width > 0 && static_cast<std::size_t>(start) < items.size())
    text = items.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(width));
  if (text.size() <= kMenuLineLength) {
    outtext(text);
    return;
  }
  // "RightClick=Cancel" splits into "RightClick=" and, one row lower, "Cancel"; the remainder
  // isn't split again.
  outtext(text.substr(0, kMenuLineLength));
  moveToCell(column, static_cast<std::uint8_t>(row + item));
  outtext(text.substr(kMenuLineLength));
}

}  // namespace clayvane
