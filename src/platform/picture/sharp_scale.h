// The sharp-bilinear scale of the page to the window's picture: each page pixel is first
// repeated to the smallest whole multiple of the page at least the picture's size, and that
// image is then filtered linearly down to the picture. Every page row and column so covers
// the same width, and only the edges between pixels are softened.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics.h"

namespace clayvane::picture {

// One picture pixel along one axis: the two page pixels it blends and the share of the
// second in 256ths.
struct ScaleTap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// The taps of a picture of `target` pixels showing `source` page pixels.
std::vector<ScaleTap> scaleTaps(int source, int target);

class SharpScaler {
 public:
  // Prepares the tables for a picture of width x height (both at least 1).
  void resize(int width, int height);
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // Writes the picture of the page (colour numbers) through the palette (0xAARRGGBB) into
  // rows of `pitch` bytes.
  void scale(const Page& page, const std::array<std::uint32_t, 16>& palette, void* pixels,
             int pitch);

 private:
  std::vector<ScaleTap> columns_;
  std::vector<ScaleTap> rows_;
  void makeTables(const std::array<std::uint32_t, 16>& palette);

  // Each page row scaled across, 0xAARRGGBB.
  std::vector<std::uint32_t> across_;
  // The blends of every pair of colours (16 x 16) at each weight the columns use, the offset
  // of each column's table, and the palette they were made for.
  std::vector<int> weights_;
  std::vector<std::uint32_t> pairs_;
  std::vector<std::uint32_t> columnTable_;
  std::optional<std::array<std::uint32_t, 16>> tablePalette_;
  bool sharpColumns_ = true;  // every column shows one page pixel (a whole multiple)
};

}  // namespace clayvane::picture
