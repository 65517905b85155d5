// The left-side menu strip.
#pragma once

#include <cstdint>
#include <string_view>

namespace clayvane {

inline constexpr std::uint8_t kMenuBack = 0;
inline constexpr std::uint8_t kMenuOutside = 255;

// Returns 0 for back, 1..itemCount for an item, 255 for a click outside the strip.
std::uint8_t menuPanel(int firstRow, int itemCount, std::string_view items, bool backAllowed,
                       bool outsideAllowed, std::string_view title);

}  // namespace clayvane
