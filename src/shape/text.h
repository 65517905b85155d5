// Texts of the system are at most 255 characters long; capText cuts a longer one.
#pragma once

#include <string>
#include <string_view>

namespace clayvane {

inline constexpr std::size_t MaxTextLength = 255;

inline std::string capText(std::string_view text) {
  return std::string(text.substr(0, MaxTextLength));
}

}  // namespace clayvane
