// ASCII letters: only a to z and A to Z are letters, only a to z change case, and bytes of
// other characters (UTF-8 ones included) pass unchanged.
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace clayvane {
namespace {

TEST(AsciiTest, LettersAreAToZInEitherCase) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    EXPECT_EQ(isLetter(c), letter) << code;
  }
}

TEST(AsciiTest, UpperCasingChangesOnlyAToZ) {
  EXPECT_EQ(asciiUpperCased("caf\xC3\xA9 d:\\x"), "CAF\xC3\xA9 D:\\X");
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char expected = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : c;
    EXPECT_EQ(asciiUpper(c), expected) << code;
  }
}

TEST(AsciiTest, CaseInsensitiveCompareFoldsOnlyAToZ) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"vase.pot", "VASE.POT", true},  {"Obj", "oBJ", true},       {"", "", true},
      {"stl", "stlx", false},          {"@", "`", false},          {"[", "{", false},
      {"cafÃ©", "CAFÃ©", true}, {"Ã©", "Ã", false},
  };
  for (const auto& c : cases) EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.same) << c.a;
}

}  // namespace
}  // namespace clayvane
