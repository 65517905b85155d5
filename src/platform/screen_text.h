// Texts that hold host names (UTF-8 bytes) as the font codes that show them: one code per
// character, so a name takes as many cells as it has characters.
#pragma once

#include <string>
#include <string_view>

namespace clayvane {

inline constexpr char kMissingCharacter = '?';

// Each character the font has becomes its code; any other character, and any byte that
// starts no character, becomes '?'. Printable ASCII is kept as it is.
std::string screenText(std::string_view text);

}  // namespace clayvane
