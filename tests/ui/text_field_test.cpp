// The entry field: what each key does to the text, the buttons, extended keys, the drawing of
// the field and its caret, the key repeat it sets, and upper-casing.
#include "ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input_internal.h"
#include "platform/keyboard.h"
#include "screen_fixture.h"
#include "ui/panels.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

// A field at column 11, row 5: x0 = 80, y0 = 32, and x1 = 80 + 8 * width, y1 = 40.
constexpr int kColumn = 11;
constexpr int kRow = 5;
constexpr int kX0 = 80;
constexpr int kY0 = 32;
constexpr int kY1 = 40;
constexpr int kBackdrop = 3;  // the screen under the field, a colour the field never uses

class TextFieldTest : public test::ScreenTest {};

struct EditCase {
  const char* name;
  Input input;
  std::string initial;
  int width;
  std::string allowed;
  std::vector<std::string_view> script;
  std::string expected;
};

const std::string kLongInitial = "C:\\A-VERY-LONG-DIRECTORY-NAME-OF-42-CHARS!";

TEST_F(TextFieldTest, KeysAndButtonsEditTheText) {
  ASSERT_EQ(kLongInitial.size(), 42U);
  const EditCase cases[] = {
      {"first character replaces the initial text",
       Input::Mouse,
       "NONAME",
       8,
       "",
       {"type A", "key enter"},
       "A"},
      {"Backspace first shortens, then appends",
       Input::Mouse,
       "NONAME",
       8,
       "",
       {"key backspace", "type XY", "key enter"},
       "NONAMXY"},
      {"Enter accepts the initial text", Input::Mouse, "NONAME", 8, "", {"key enter"}, "NONAME"},
      {"Esc cancels typed text", Input::Mouse, "NONAME", 8, "", {"type abc", "key esc"}, ""},
      {"right button cancels",
       Input::Mouse,
       "NONAME",
       8,
       "",
       {"type abc", "press right", "release"},
       ""},
      {"left button accepts",
       Input::Mouse,
       "NONAME",
       8,
       "",
       {"type abc", "press left", "release"},
       "abc"},
      {"Esc cancels without a mouse", Input::Keyboard, "NONAME", 8, "", {"key esc"}, ""},
      {"Enter and Backspace on an empty text are ignored",
       Input::Mouse,
       "",
       8,
       "",
       {"key enter", "key backspace", "type q", "key enter"},
       "q"},
      {"a full field takes nothing more",
       Input::Mouse,
       "",
       8,
       "",
       {"type abcdefghij", "key enter"},
       "abcdefgh"},
      {"a full field takes more after a Backspace",
       Input::Mouse,
       "",
       8,
       "",
       {"type abcdefgh", "key backspace", "type yz", "key enter"},
       "abcdefgy"},
      {"a long initial text is accepted unchanged",
       Input::Mouse,
       kLongInitial,
       40,
       "",
       {"key enter"},
       kLongInitial},
      {"a long initial text is replaced by the first character",
       Input::Mouse,
       kLongInitial,
       40,
       "",
       {"type z", "key enter"},
       "z"},
      {"after a Backspace a long text takes characters only below the width",
       Input::Mouse,
       kLongInitial,
       40,
       "",
       {"key backspace", "type z", "key backspace", "key backspace", "type yx", "key enter"},
       kLongInitial.substr(0, 39) + "y"},
      {"the default set has the space but not ' / [ \\ ] { }",
       Input::Mouse,
       "",
       20,
       "",
       {"type a b'/[\\]{}c~", "key enter"},
       "a bc~"},
      {"a given set is the only one",
       Input::Mouse,
       "",
       20,
       "ab",
       {"type abcAB ba", "key enter"},
       "abba"},
      {"arrow keys type nothing",
       Input::Mouse,
       "AB",
       8,
       "",
       {"key up", "key down", "key left", "key right", "key enter"},
       "AB"},
      {"other extended keys type nothing",
       Input::Keyboard,
       "",
       8,
       "",
       {"type x", "key f1", "key home", "key del", "key shift+tab", "type y", "key enter"},
       "xy"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string result = "(not returned)";
    std::string script;
    for (std::string_view line : c.script) script += std::string(line) + "\n";
    const auto run = test::runScreen({c.input, {600, 300}}, script, [&] {
      result = textField(kColumn, kRow, c.width, c.allowed, c.initial);
    });
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(result, c.expected);
  }
}

void openField(std::string_view initial, int width, std::string* result = nullptr);

// Texts holding host names: the width, the 255-character cap and Backspace count characters,
// and the bytes of an unedited text come back as they were.
TEST_F(TextFieldTest, HostNamesAreEditedByCharacters) {
  std::string accents300;
  for (int i = 0; i < 300; ++i) accents300 += "\xC3\xA9";
  std::string accents255;
  for (int i = 0; i < 255; ++i) accents255 += "\xC3\xA9";
  const std::string six = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const EditCase cases[] = {
      {"Enter keeps the bytes", Input::Mouse, "CAF\xC3\xA9", 40, "", {"key enter"}, "CAF\xC3\xA9"},
      {"Backspace takes a two-byte character",
       Input::Mouse,
       "CAF\xC3\xA9",
       40,
       "",
       {"key backspace", "type E", "key enter"},
       "CAFE"},
      {"Backspace takes a four-byte character",
       Input::Mouse,
       "A\xF0\x9F\x8F\xBA",
       40,
       "",
       {"key backspace", "key enter"},
       "A"},
      {"Backspace takes one byte that starts no character",
       Input::Mouse,
       "AB\xFF",
       40,
       "",
       {"key backspace", "key enter"},
       "AB"},
      {"the width counts characters, not bytes",
       Input::Mouse,
       six,
       8,
       "",
       {"key backspace", "type ABCDE", "key enter"},
       six.substr(0, 10) + "ABC"},
      {"the cap keeps 255 whole characters",
       Input::Mouse,
       accents300,
       40,
       "",
       {"key enter"},
       accents255},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string result = "(not returned)";
    std::string script;
    for (std::string_view line : c.script) script += std::string(line) + "\n";
    const auto run = test::runScreen({c.input, {600, 300}}, script, [&] {
      result = textField(kColumn, kRow, c.width, c.allowed, c.initial);
    });
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(result, c.expected);
  }
}

// One cell per character: the e with an acute accent in the font's code 130, '?' for the euro
// sign the font lacks, the caret in the cell after the last character, both after opening
// and after a Backspace.
TEST_F(TextFieldTest, HostNameShowsOneCellPerCharacter) {
  const std::string initial = "CAF\xC3\xA9\xE2\x82\xAC\xC3\xA9";  // 6 characters, 10 bytes
  const int x1 = kX0 + 8 * 8;
  auto run = test::runScreen({Input::Mouse, {600, 300}}, "", [&] { openField(initial, 8); });
  ASSERT_EQ(run.status, 3);
  EXPECT_TRUE(textIs(kX0, kY0, "CAF\x82?\x82_", 15, 0));
  EXPECT_TRUE(rectIs(kX0 + 56, kY0, x1, kY1, 0));

  run = test::runScreen({Input::Mouse, {600, 300}}, "key backspace\n",
                        [&] { openField(initial, 8); });
  ASSERT_EQ(run.status, 3);
  EXPECT_TRUE(textIs(kX0, kY0, "CAF\x82?_", 15, 0));
  EXPECT_TRUE(rectIs(kX0 + 48, kY0, x1, kY1, 0));
}

// Draws the backdrop, sets colour 5 and a slow key repeat, then opens the field.
void openField(std::string_view initial, int width, std::string* result) {
  drawPanel(0, 0, 639, 349, kBackdrop, 0);
  setcolor(5);
  setTypematic(31, 3);
  std::string text = textField(kColumn, kRow, width, "", initial);
  if (result != nullptr) *result = text;
}

TEST_F(TextFieldTest, OpenFieldShowsFrameTextAndCaret) {
  const auto run =
      test::runScreen({Input::Mouse, {600, 300}}, "type ab\n", [] { openField("NONAME", 8); });
  ASSERT_EQ(run.status, 3) << "the field should still be waiting";
  const int x1 = kX0 + 8 * 8;
  // Sunken frame: dark grey top and left, white bottom and right.
  EXPECT_TRUE(rectIs(kX0 - 2, kY0 - 2, x1, kY0 - 2, 8));
  EXPECT_TRUE(rectIs(kX0 - 2, kY0 - 2, kX0 - 2, kY1, 8));
  EXPECT_TRUE(rectIs(kX0 - 2, kY1 + 1, x1 + 1, kY1 + 1, 15));
  EXPECT_TRUE(rectIs(x1 + 1, kY0 - 1, x1 + 1, kY1 + 1, 15));
  // The opening background covers one row above the text cells.
  EXPECT_TRUE(rectIs(kX0, kY0 - 1, x1, kY0 - 1, 0));
  EXPECT_TRUE(rectIs(kX0 - 1, kY0 - 1, kX0 - 1, kY1, kBackdrop));
  EXPECT_TRUE(textIs(kX0, kY0, "ab", 15, 0));
  EXPECT_TRUE(textIs(kX0 + 16, kY0, "_", 15, 0));
  // Nothing of the old text is left after the caret, up to the right edge.
  EXPECT_TRUE(rectIs(kX0 + 24, kY0, x1, kY1, 0));
  EXPECT_TRUE(rectIs(x1 + 2, kY0 - 2, x1 + 20, kY1 + 1, kBackdrop));
  // The field sets the key repeat for typing while it is open.
  EXPECT_EQ(input::keyboard().repeatRate, 10);
  EXPECT_EQ(input::keyboard().repeatDelay, 1);
}

TEST_F(TextFieldTest, FullFieldHasNoCaret) {
  const auto run =
      test::runScreen({Input::Mouse, {600, 300}}, "type abcdefgh\n", [] { openField("", 8); });
  ASSERT_EQ(run.status, 3);
  EXPECT_TRUE(textIs(kX0, kY0, "abcdefgh", 15, 0));
  const int x1 = kX0 + 64;
  // The caret's cell would start at x1; the white frame stands at x1 + 1.
  EXPECT_TRUE(rectIs(x1, kY0, x1, kY1, 0));
  EXPECT_TRUE(rectIs(x1 + 2, kY0, x1 + 8, kY1, kBackdrop));
}

TEST_F(TextFieldTest, LongInitialTextRunsPastTheRightEdge) {
  const std::string initial = "ABCDEFGHIJKL";  // 12 characters in a field of 8
  const auto run = test::runScreen({Input::Mouse, {600, 300}}, "", [&] { openField(initial, 8); });
  ASSERT_EQ(run.status, 3);
  // The characters beyond the field are drawn in white on the backdrop.
  EXPECT_TRUE(textIs(kX0 + 72, kY0, "JKL", 15, kBackdrop));
  EXPECT_TRUE(textIs(kX0, kY0, "ABCDEFGH", 15, 0));
}

TEST_F(TextFieldTest, ClosingRestoresColourAndSetsFastRepeat) {
  std::string result;
  int colourAfter = -1;
  const auto run = test::runScreen({Input::Mouse, {600, 300}}, "key enter\n", [&] {
    openField("NONAME", 8, &result);
    colourAfter = getcolor();
  });
  ASSERT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result, "NONAME");
  EXPECT_EQ(colourAfter, 5);
  EXPECT_EQ(input::keyboard().repeatRate, 0);
  EXPECT_EQ(input::keyboard().repeatDelay, 0);
}

TEST_F(TextFieldTest, UpperCaseTextTurnsOnlyLetters) {
  EXPECT_EQ(upperCaseText("c:\\work"), "C:\\WORK");
  EXPECT_EQ(upperCaseText("a1{z}`~@[_]"), "A1{Z}`~@[_]");
  EXPECT_EQ(upperCaseText(""), "");
  const std::string bytes = "\xE4\xFCq";
  EXPECT_EQ(upperCaseText(bytes), "\xE4\xFCQ");
}

}  // namespace
}  // namespace clayvane
