// The program's icon: a 48 x 48 vase in the 16 colours of the screen, one character a pixel
// (a hexadecimal colour number, or '.' for a transparent pixel). The window shows it and the
// build writes it as the installed PNG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/graphics.h"

namespace clayvane {

// The drawing is decoded by one function at two moments: iconColour turns a character into a
// palette index, the static_assert runs it over the whole drawing at compile time, and iconPixels
// runs it again to build the image. Since a malformed drawing stops the build, iconPixels indexes
// rows and palette with no bounds checks of its own. The colours come from the caller's palette,
// so another palette recolours the icon without a change to the drawing.
inline constexpr int kIconSize = 48;

// clang-format off
inline constexpr std::array<std::string_view, kIconSize> kVaseIcon{
    "................................................",
    "................................................",
    "................................................",
    "...............000000000000000000...............",
    "...............0EEEEE666666644440...............",
    "...............00EEEE666666644400...............",
    ".................0EEEE666664440.................",
    ".................0EEEE666664440.................",
    "..................0CCCC6666440..................",
    "..................0CCCC6666440..................",
    "..................0CFFC6666440..................",
    "..................0CFFC6666440..................",
    "..................0CFFC6666440..................",
    "..................0CFFC6666440..................",
    ".................0CCFCC66664440.................",
    "...............00CFFFCC6666644400...............",
    ".............00CCFFFCC6666666444400.............",
    "............0CCCCFFCCC66666664444440............",
    "...........0CCCCFFFCCC666666664444440...........",
    "..........0CCCCFFFFCCC6666666644444440..........",
    ".........0CCCCCFFFCCCC66666666644444440.........",
    "........0CCCCCFFFFCCCC666666666444444440........",
    "........0CCCCCFFFFCCCC666666666444444440........",
    ".......0EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE0.......",
    ".......0B999B999B999B999B999B111B111B1110.......",
    "......0B999B999B999B999B999B911B111B111B10......",
    "......0999B999B999B999B999B991B111B111B110......",
    "......099B999B999B999B999B999B111B111B1110......",
    "......09B999B999B999B999B999B111B111B111B0......",
    "......0EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE0......",
    "......0CCCCCCFFFFCCCC666666666664444444440......",
    ".......0CCCCCFFFFFCCC66666666666444444440.......",
    ".......0CCCCCFFFFFCCC66666666666444444440.......",
    "........0CCCCCFFFFCCCC666666666444444440........",
    "........0CCCCCFFFFCCCC666666666444444440........",
    ".........0CCCCCFFFCCCC66666666644444440.........",
    "..........0CCCCFFFFCCC6666666644444440..........",
    "...........0CCCCFFFCCC666666664444440...........",
    "............0CCCCFFCCC66666664444440............",
    ".............0CCCFFFCC6666666444440.............",
    "..............0CCCFFCC666666444440..............",
    "...............0CCCCCCC6666644440...............",
    "................0CCCCCC666664440................",
    "...............0EEEEE666666644440...............",
    "..............0EEEEEE6666666444440..............",
    "..............00000000000000000000..............",
    "................................................",
    "................................................",
};
// clang-format on

// The colour number of an icon character, or -1 for a transparent one (or any other).
constexpr int iconColour(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Only capitals count: 'C' gives 67 - 65 + 10 = 12, while 'c' falls through to -1 and so fails
  // the build when used in the drawing.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static_assert(
    [] {
      for (const auto row : kVaseIcon) {
        // The array type fixes the number of rows but not their length. A row left out of the list
        // would become an empty view at the end, whose size 0 is caught here too.
        if (row.size() != kIconSize) return false;
        // iconColour gives -1 for a dot and for a mistyped character alike, so the dot has to be
        // let through by name.
        for (const char c : row)
          if (c != '.' && iconColour(c) < 0) return false;
      }
      return true;
    }(),
    "every icon row holds 48 colour numbers or dots");

// The icon as 0xAARRGGBB pixels, row-major, through the palette; transparent pixels are 0.
inline std::array<std::uint32_t, kIconSize * kIconSize> iconPixels(
    const std::array<Rgb, 16>& palette) {
  // The braces zero every pixel, which is what leaves the skipped ones transparent.
  std::array<std::uint32_t, kIconSize * kIconSize> pixels{};
  for (std::size_t y = 0; y < kIconSize; ++y) {
    for (std::size_t x = 0; x < kIconSize; ++x) {
      const int colour = iconColour(kVaseIcon[y][x]);
      // This must come before the cast below: -1 as a std::size_t would be a huge index, far past
      // the 16 palette entries.
      if (colour < 0) continue;
      const Rgb& rgb = palette[static_cast<std::size_t>(colour)];
      // Row 3, column 15 lands at 3 * 48 + 15 = 159. The top byte FF makes the pixel opaque, so a
      // black entry becomes 0xFF000000 and stays distinct from a transparent 0; r = 0xAA, g =
      // 0x55, b = 0 gives 0xFFAA5500.
      pixels[y * kIconSize + x] = 0xFF000000u | (std::uint32_t{rgb.r} << 16) |
                                  (std::uint32_t{rgb.g} << 8) | std::uint32_t{rgb.b};
    }
  }
  return pixels;
}

}  // namespace clayvane
