// The picture the window probe draws, shared with the tests that look for it in the window.
#pragma once

#include <array>

namespace clayvane::probe {

// Sixteen blocks, one of each colour, in two rows of eight (colour n at column n % 8 of row
// n / 8, in a shuffled order so that a swapped colour shows).
struct Block {
  int x, y, colour;
};
inline constexpr int kBlockWidth = 80;
inline constexpr int kBlockHeight = 175;
inline constexpr std::array<Block, 16> kBlocks = [] {
  constexpr std::array<int, 16> colours{9, 2, 12, 4, 7, 13, 6, 1, 8, 3, 10, 11, 5, 14, 15, 0};
  std::array<Block, 16> blocks{};
  for (std::size_t i = 0; i < 16; ++i)
    blocks[i] = {static_cast<int>(i % 8) * kBlockWidth, static_cast<int>(i / 8) * kBlockHeight,
                 colours[i]};
  return blocks;
}();

// One-pixel lines that show the nearest-neighbour mapping of single rows and columns.
inline constexpr int kRowLineY = 100;
inline constexpr int kRowLineEndX = 319;
inline constexpr int kRowLineColour = 15;
inline constexpr int kColumnLineX = 200;
inline constexpr int kColumnLineTop = 200;
inline constexpr int kColumnLineColour = 14;

// Page 1 is one colour.
inline constexpr int kPageOneColour = 4;

}  // namespace clayvane::probe
