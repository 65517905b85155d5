// The cursor's two 8 x 13 images as pixel grids: '#' is white in the sprite and black in the
// mask, '.' the other way round.
#pragma once

#include <array>
#include <string_view>

namespace clayvane::test {

inline constexpr std::array<std::string_view, 13> kSpriteGrid = {
    "........", ".#......", ".##.....", ".###....", ".####...", ".#####..", ".######.",
    ".####...", ".##..#..", ".....#..", "......#.", "......#.", "........"};

inline constexpr std::array<std::string_view, 13> kMaskGrid = {
    "#.......", "##......", "###.....", "####....", "#####...", "######..", "#######.",
    "########", "######..", "##..#...", ".....#..", ".....#..", "........"};

// The colour a cursor pixel shows over a background colour: the mask's black, then the
// sprite's white.
inline int cursorPixel(int gx, int gy, int background) {
  const auto row = static_cast<std::size_t>(gy);
  const auto column = static_cast<std::size_t>(gx);
  if (kSpriteGrid[row][column] == '#') return 15;
  if (kMaskGrid[row][column] == '#') return 0;
  return background;
}

}  // namespace clayvane::test
