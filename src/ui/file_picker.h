// Choosing a file of the current directory from pages of the left-side menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace clayvane {

// Returns the chosen name with the pattern's extension (CUP.POT), or the empty text.
std::string filePicker(std::string_view pattern, std::uint8_t attribute);

}  // namespace clayvane
