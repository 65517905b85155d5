// Characters of UTF-8 texts: what counts as one character, counting, the last character and
// the 255-character cap, which never cuts inside a character.
#include <gtest/gtest.h>

#include <string>

#include "text/text_limit.h"

namespace clayvane {
namespace {

TEST(CharactersTest, WellFormedSequencesAreOneCharacterAndOtherBytesOneEach) {
  struct Case {
    const char* name;
    std::string text;
    char32_t code;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"ASCII", "A", U'A', 1, true},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2, true},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, true},
      {"four bytes", "\xF0\x9F\x8F\xBA", U'\U0001F3FA', 4, true},
      {"highest character", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"a lone continuation byte", "\xA9", 0xA9, 1, false},
      {"a lead byte at the end", "\xC3", 0xC3, 1, false},
      {"a lead byte before ASCII", "\xC3(", 0xC3, 1, false},
      {"a cut three-byte sequence", "\xE2\x82", 0xE2, 1, false},
      {"an overlong slash", "\xC0\xAF", 0xC0, 1, false},
      {"an overlong three-byte form", "\xE0\x80\xAF", 0xE0, 1, false},
      {"a surrogate", "\xED\xA0\x80", 0xED, 1, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
      {"a byte no sequence starts with", "\xFF", 0xFF, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextCharacter character = characterAt(c.text, 0);
    EXPECT_EQ(character.code, c.code);
    EXPECT_EQ(character.length, c.length);
    EXPECT_EQ(character.valid, c.valid);
  }
}

TEST(CharactersTest, CountAndLastCharacter) {
  struct Case {
    std::string text;
    std::size_t count;
    std::size_t lastStart;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"NONAME", 6, 5},
      {"CAF\xC3\xA9", 4, 3},
      {"POT\xE2\x82\xAC", 4, 3},
      {"A\xF0\x9F\x8F\xBA", 2, 1},
      {"AB\xC3", 3, 2},  // the cut sequence at the end is a character of its own
      {"\xE2\x82"
       "A",
       3, 2},  // and so is each byte of a cut sequence
      {"\xC3\xA9\xC3\xA9", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(characterCount(c.text), c.count);
    EXPECT_EQ(lastCharacterStart(c.text), c.lastStart);
  }
}

TEST(CharactersTest, CapKeepsWholeCharactersUpTo255) {
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  const std::string capped = capText(accents);
  EXPECT_EQ(characterCount(capped), 255U);
  EXPECT_EQ(capped.size(), 510U);

  const std::string ascii(300, 'x');
  EXPECT_EQ(capText(ascii), std::string(255, 'x'));
  // 254 letters and a two-byte character: 255 characters in 256 bytes stay whole.
  const std::string mixed = std::string(254, 'x') + "\xC3\xA9";
  EXPECT_EQ(capText(mixed), mixed);
  EXPECT_EQ(capText(mixed + "y"), mixed);
}

}  // namespace
}  // namespace clayvane
