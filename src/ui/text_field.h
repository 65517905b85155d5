// The single-line entry field and its companion upper-casing.
#pragma once

#include <string>
#include <string_view>

namespace clayvane {

// Returns the entered text, or the empty text when cancelled. An empty allowed set means the
// default set (space to tilde without ' / [ \ ] { }).
std::string textField(int column, int row, int width, std::string_view allowed,
                      std::string_view initial);
std::string upperCaseText(std::string_view text);

}  // namespace clayvane
