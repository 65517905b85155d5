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

// Whether a and b are the same text but for the case of the ASCII letters; no locale is
// consulted.
inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

}  // namespace clayvane
