// The sharp-bilinear scale: tap tables per axis, then a pass across each page row and a pass
// down each picture column, on packed 8-bit channels with weights in 256ths.
#include "platform/picture/sharp_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace clayvane::picture {

std::vector<ScaleTap> scaleTaps(int source, int target) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(target, 0)));
  if (source <= 0 || target <= 0) return taps;
  const long long factor = (target + source - 1) / source;  // the whole multiple
  const long long repeated = factor * source;
  for (int i = 0; i < target; ++i) {
    // The centre of picture pixel i in the repeated image, less half a pixel, in units of
    // 1 / (2 * target): (2i + 1) * repeated - target.
    const long long scaled = (2LL * i + 1) * repeated - target;
    long long index = scaled / (2LL * target);
    long long remainder = scaled % (2LL * target);
    if (index >= repeated - 1) {
      index = repeated - 1;
      remainder = 0;
    }
    ScaleTap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(index / factor);
    tap.second = static_cast<int>((index + 1) / factor);
    tap.weight = static_cast<int>((remainder * 256 + target) / (2LL * target));
    if (tap.second >= source || tap.second == tap.first || tap.weight == 0) {
      tap.second = tap.first;
      tap.weight = 0;
    }
  }
  return taps;
}

namespace {

// The blend of two 0xAARRGGBB colours with b's share in 256ths, rounded, opaque. Red and blue
// go through one multiply, green through another.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t wb) {
  const std::uint32_t wa = 256 - wb;
  const std::uint32_t rb = ((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8;
  const std::uint32_t g = ((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb + 0x008000u) >> 8;
  return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

void SharpScaler::resize(int width, int height) {
  if (width == this->width() && height == this->height()) return;
  columns_ = scaleTaps(kScreenWidth, width);
  rows_ = scaleTaps(kScreenHeight, height);
  across_.assign(static_cast<std::size_t>(kScreenHeight) * columns_.size(), 0);
  // One table of the 16 x 16 colour pairs for each weight the columns use.
  std::array<int, 257> tableOfWeight{};
  tableOfWeight.fill(-1);
  int tables = 0;
  columnTable_.clear();
  sharpColumns_ = true;
  for (const ScaleTap& tap : columns_) {
    int& table = tableOfWeight[static_cast<std::size_t>(tap.weight)];
    if (table < 0) table = tables++;
    columnTable_.push_back(static_cast<std::uint32_t>(table) * 256);
    sharpColumns_ = sharpColumns_ && tap.weight == 0;
  }
  weights_.assign(static_cast<std::size_t>(tables), 0);
  for (std::size_t w = 0; w < tableOfWeight.size(); ++w)
    if (tableOfWeight[w] >= 0)
      weights_[static_cast<std::size_t>(tableOfWeight[w])] = static_cast<int>(w);
  tablePalette_.reset();
}

void SharpScaler::makeTables(const std::array<std::uint32_t, 16>& palette) {
  if (tablePalette_ == palette) return;
  tablePalette_ = palette;
  pairs_.assign(weights_.size() * 256, 0);
  for (std::size_t t = 0; t < weights_.size(); ++t)
    for (std::size_t a = 0; a < 16; ++a)
      for (std::size_t b = 0; b < 16; ++b)
        pairs_[t * 256 + a * 16 + b] =
            blend(palette[a], palette[b], static_cast<std::uint32_t>(weights_[t]));
}

void SharpScaler::scale(const Page& page, const std::array<std::uint32_t, 16>& palette,
                        void* pixels, int pitch) {
  const std::size_t width = columns_.size();
  makeTables(palette);

  // Across: page row by page row, each picture column one page pixel or a blend of two, from
  // the tables of colour pairs.
  for (std::size_t y = 0; y < static_cast<std::size_t>(kScreenHeight); ++y) {
    const std::uint8_t* source = page.data() + y * kScreenWidth;
    std::uint32_t* out = across_.data() + y * width;
    if (sharpColumns_) {
      for (std::size_t x = 0; x < width; ++x) out[x] = palette[source[columns_[x].first] & 0x0F];
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const ScaleTap& tap = columns_[x];
      const auto pair = static_cast<std::uint32_t>(((source[tap.first] & 0x0F) << 4) |
                                                   (source[tap.second] & 0x0F));
      out[x] = pairs_[columnTable_[x] + pair];
    }
  }

  // Down: each picture row one row of the first pass or a blend of two.
  auto* bytes = static_cast<std::uint8_t*>(pixels);
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const ScaleTap& tap = rows_[y];
    const std::uint32_t* a = across_.data() + static_cast<std::size_t>(tap.first) * width;
    auto* row = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
    if (tap.weight == 0) {
      std::memcpy(row, a, width * sizeof(std::uint32_t));
      continue;
    }
    // Byte by byte, in 16 bits (255 * 256 + 128 fits), so the compiler can use vector
    // instructions; the alpha bytes stay opaque.
    const auto* first = reinterpret_cast<const std::uint8_t*>(a);
    const auto* second = reinterpret_cast<const std::uint8_t*>(
        across_.data() + static_cast<std::size_t>(tap.second) * width);
    auto* out = reinterpret_cast<std::uint8_t*>(row);
    const auto wb = static_cast<std::uint16_t>(tap.weight);
    const auto wa = static_cast<std::uint16_t>(256 - tap.weight);
    for (std::size_t i = 0; i < width * 4; ++i)
      out[i] = static_cast<std::uint8_t>(
          static_cast<std::uint16_t>(first[i] * wa + second[i] * wb + 128) >> 8);
  }
}

}  // namespace clayvane::picture
