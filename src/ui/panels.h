// Panels, frames and text placed on the 8 x 8 cell grid (80 columns, 43 rows, from 1).
#pragma once

#include <string_view>

namespace clayvane {

// Frame style 0 none, 1 white outline, 2 raised (outline, bottom and right edges dark grey).
void drawPanel(int x1, int y1, int x2, int y2, int fillColour, int frameStyle);
void drawSunkenFrame(int x1, int y1, int x2, int y2);
void moveToCell(int column, int row);
void centerText(int row, std::string_view text);
void drawMenuItem(int colour, int row, int column, int item, std::string_view items, int width);

}  // namespace clayvane
