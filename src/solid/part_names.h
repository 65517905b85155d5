// How messages name one piece of a solid split at points of the axis: "the first part", "the
// second part", ... counted from the outline's start.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace clayvane {

// "first" for 1, "second" for 2, ...; 13 vertices make at most 12 pieces.
inline std::string partOrdinal(std::size_t number) {
  static constexpr std::array<std::string_view, 12> kOrdinals = {
      "first",   "second", "third", "fourth", "fifth",    "sixth",
      "seventh", "eighth", "ninth", "tenth",  "eleventh", "twelfth"};
  if (number >= 1 && number <= kOrdinals.size()) return std::string(kOrdinals[number - 1]);
  return std::to_string(number) + "th";
}

}  // namespace clayvane
