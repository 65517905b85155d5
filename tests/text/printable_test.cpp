// Texts as one line of a message: control characters and bytes that start no UTF-8 character
// show as '?', everything printable stays.
#include "text/printable.h"

#include <gtest/gtest.h>

namespace clayvane {
namespace {

TEST(PrintableTest, ControlsAndBrokenBytesBecomeQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"vase.pot", "vase.pot"},
      {"two\nlines\r", "two?lines?"},
      {std::string("nul\0byte", 8), "nul?byte"},
      {"tab\there\x7f", "tab?here?"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 stays
      {"bad \xFF\xC3", "bad ??"},                                   // broken bytes do not
      {"c1 \xC2\x85 control", "c1 ? control"},                      // U+0085 is a control
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(printableLine(text), shown) << shown;
}

}  // namespace
}  // namespace clayvane
