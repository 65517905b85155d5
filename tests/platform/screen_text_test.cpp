// Host texts as font codes: ASCII kept, each character the font has as its code page
// position, anything else as '?', one code per character.
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font8x8.h"

namespace clayvane {
namespace {

TEST(ScreenTextTest, PrintableAsciiIsKept) {
  std::string ascii;
  for (int c = 32; c <= 126; ++c) ascii.push_back(static_cast<char>(c));
  EXPECT_EQ(screenText(ascii), ascii);
}

TEST(ScreenTextTest, EachCharacterBecomesOneFontCodeOrQuestionMark) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"e acute is code 130", "caf\xC3\xA9", "caf\x82"},
      {"capital E acute is code 144", "\xC3\x89T\xC3\x89", "\x90T\x90"},
      {"sharp s is code 225",
       "Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e"},
      {"house is code 127", "\xE2\x8C\x82", "\x7F"},
      {"pound sign is code 156", "\xC2\xA3", "\x9C"},
      {"euro sign is not in the code page", "pot\xE2\x82\xAC", "pot?"},
      {"o with a stroke is not in the code page", "\xC3\xB8l", "?l"},
      {"a four-byte character", "vase\xF0\x9F\x8F\xBA", "vase?"},
      {"a byte that starts no character", "bad\xFFname", "bad?name"},
      {"a cut sequence before ASCII", "\xC3(", "?("},
      {"each byte of an overlong form", "\xC0\xAF", "??"},
      {"control characters and delete", "a\x01\tb\x7F", "a??b?"},
      {"NUL", std::string("a\0b", 3), "a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenText(c.text), c.shown);
  }
}

// A code page character whose glyph the console font lacks counts as missing; the code of a
// character the font has is never blank unless the character is a space.
TEST(ScreenTextTest, CharactersWithoutAGlyphShowQuestionMarks) {
  ASSERT_EQ(fontCharacter(178), 0U) << "the dark shade is not in the console font";
  EXPECT_EQ(screenText("\xE2\x96\x93"), "?");  // U+2593 DARK SHADE, code 178
  EXPECT_EQ(fontCharacter(0), 0U);
  for (int code = 33; code <= 254; ++code) {
    if (fontCharacter(static_cast<unsigned char>(code)) == 0) continue;
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(code));
    bool blank = true;
    for (std::uint8_t row : glyph) blank = blank && row == 0;
    EXPECT_FALSE(blank) << "code " << code;
  }
}

}  // namespace
}  // namespace clayvane
