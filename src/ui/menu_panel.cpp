// The left-side menu strip: items in white, the title in light cyan, the chosen item in yellow.
#include "ui/menu_panel.h"

#include <string>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "text/text_limit.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

constexpr int kStripRight = 100;
constexpr int kItemColumn = 2;
constexpr int kTitleRow = 40;
constexpr int kCellHeight = 8;

std::string_view label(std::string_view items, int width, int item) {
  const auto start = static_cast<std::size_t>(width) * static_cast<std::size_t>(item - 1);
  if (width <= 0 || start >= items.size()) return {};
  return items.substr(start, static_cast<std::size_t>(width));
}

// An item reacts to its own text row without that row's top pixel line.
bool inItemArea(int firstRow, int item, int y) {
  return (firstRow + item - 2) * kCellHeight < y && y < (firstRow + item - 1) * kCellHeight;
}

}  // namespace

std::uint8_t menuPanel(int firstRow, int itemCount, std::string_view items, bool backAllowed,
                       bool outsideAllowed, std::string_view title) {
  const std::string itemText = capText(items);
  const std::string titleText = capText(title);
  const int width = itemCount > 0 ? static_cast<int>(itemText.size()) / itemCount : 0;
  std::uint8_t result = kMenuBack;
  bool done = false;

  drawPanel(0, 0, kStripRight, getmaxy(), kBlue, 2);
  if (!titleText.empty())
    drawMenuItem(kLightCyan, kTitleRow, kItemColumn, 1, titleText,
                 static_cast<int>(titleText.size()));
  setcolor(kWhite);
  for (int i = 1; i <= itemCount; ++i) {
    moveToCell(kItemColumn, firstRow + i - 1);
    outtext(label(itemText, width, i));
  }

  // No release wait first: a button already down over an item chooses it at once.
  grabAndDrawCursor();
  while (!done) {
    const InputCode code = pollPointer();
    if (code == InputCode::Select) {
      const int x = pointerState.x;
      const int y = pointerState.y;
      if (0 < x && x < kStripRight) {
        for (int i = 1; i <= itemCount; ++i) {
          if (inItemArea(firstRow, i, y)) {
            result = static_cast<std::uint8_t>(i);
            done = true;
          }
        }
      } else if (outsideAllowed) {
        result = kMenuOutside;
        done = true;
      }
    } else if (code == InputCode::Back && backAllowed) {
      result = kMenuBack;
      done = true;
    }
  }
  eraseCursor();
  if (result != kMenuBack && result != kMenuOutside)
    drawMenuItem(kYellow, firstRow, kItemColumn, result, itemText, width);
  waitInputRelease();
  return result;
}

}  // namespace clayvane
