// ASCII letters in texts: the letter test and the upper-casing that DOS names and the text
// field use. Only a to z change; every other byte (UTF-8 ones included) stays as it is,
// whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace clayvane {

inline constexpr bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a to z turned into A to Z; the same length.
inline std::string asciiUpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

}  // namespace clayvane
