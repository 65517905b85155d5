// Texts of the system are at most 255 characters long; capText cuts a longer one, never
// inside a character.
#pragma once

#include <string>
#include <string_view>

#include "text/characters.h"

namespace clayvane {

inline constexpr std::size_t MaxTextLength = 255;

inline std::string capText(std::string_view text) {
  if (text.size() <= MaxTextLength) return std::string(text);
  return std::string(text.substr(0, bytesOfCharacters(text, MaxTextLength)));
}

}  // namespace clayvane
