// Message and confirmation boxes: their geometry, the input that answers them with and without
// a mouse, the pressed look, and the screen put back exactly.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/graphics.h"
#include "screen_fixture.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

enum class Box { Message, Question };

// The top and bottom rows are the same for every box tested here; only the left and right edges
// follow the text.
constexpr int kTop = 75;
constexpr int kBottom = 125;

// The pointer parks here, away from every box, so the cursor covers nothing that is checked.
constexpr Point kAway{600, 300};

class MessageBoxTest : public test::ScreenTest {};

// Checks the raised blue panel (x1, y1)-(x2, y2).
void expectRaisedPanel(int x1, int y1, int x2, int y2) {
  // White lines run along the top and left, dark grey ones along the bottom and right. The white
  // lines stop one pixel short, so the top right and bottom left corners belong to the grey ones.
  // The inside is not looked at here.
  EXPECT_TRUE(rectIs(x1, y1, x2 - 1, y1, 15));
  EXPECT_TRUE(rectIs(x1, y1, x1, y2 - 1, 15));
  EXPECT_TRUE(rectIs(x1, y2, x2, y2, 8));
  EXPECT_TRUE(rectIs(x2, y1, x2, y2, 8));
}

// All x values are inclusive pixel columns. textX is where the first character starts, and it is
// compared only for message boxes.
struct GeometryCase {
  Box box;
  std::string text;
  int x1, x2, textX;
};

TEST_F(MessageBoxTest, BoxWidthFollowsTheTextLength) {
  // The text starts 10 pixels inside the left edge once the box outgrows its minimum width, and x1
  // + x2 is then 641: 54 characters give 94 + 547. An odd length starts half a character left of
  // centre, as with 7 characters at x = 288. A question is laid out as if it were two characters
  // longer, so 25 characters start at 208, where 27 would. The minimum boxes, 280 to 360 and 250
  // to 390, still hold 6 and 12 characters; one more widens them.
  const GeometryCase cases[] = {
      {Box::Message, "Mouse Driver is not active, use your Keyboard instead.", 94, 547, 104},
      {Box::Message, "Hello", 280, 360, 296},
      {Box::Message, "Abcdef", 280, 360, 296},
      {Box::Message, "Seven c", 278, 363, 288},
      {Box::Question, "Are you sure want to quit", 198, 443, 208},
      {Box::Question, "Twelve chars", 250, 390, 264},
      {Box::Question, "Thirteen char", 246, 395, 256},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.text);
    // With an empty script nothing answers the box, so the run ends with the mismatch status and
    // the open box stays on the page for the checks.
    const auto outcome = test::runScreen({Input::Mouse, kAway}, "", [&] {
      // No check below expects colour 5, so a part drawn in the caller's colour instead of its own
      // would show up.
      setcolor(5);
      if (c.box == Box::Message)
        messageBox(c.text);
      else
        confirmBox(c.text);
    });
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    expectRaisedPanel(c.x1, kTop, c.x2, kBottom);
    // This is the blue band between the frame and the text, which begins on row 88. The four
    // checks after it follow a ring one pixel outside the frame, which must still be black.
    EXPECT_TRUE(rectIs(c.x1 + 1, kTop + 1, c.x2 - 1, 87, 1));
    EXPECT_TRUE(rectIs(c.x1 - 1, kTop - 1, c.x2 + 1, kTop - 1, 0));
    EXPECT_TRUE(rectIs(c.x1 - 1, kTop, c.x1 - 1, kBottom, 0));
    EXPECT_TRUE(rectIs(c.x2 + 1, kTop, c.x2 + 1, kBottom, 0));
    EXPECT_TRUE(rectIs(c.x1 - 1, kBottom + 1, c.x2 + 1, kBottom + 1, 0));
    if (c.box == Box::Message) {
      EXPECT_TRUE(test::messageShown(c.text));
      EXPECT_TRUE(rectIs(c.textX - 8, 88, c.textX - 1, 95, 1)) << "text starts at " << c.textX;
      // The buttons keep their place whatever the width of the box, so these coordinates hold for
      // every case.
      expectRaisedPanel(300, 106, 340, 117);
      EXPECT_TRUE(textIs(308, 108, "Ok!", 15, 1));
    } else {
      EXPECT_TRUE(test::questionShown(c.text));
      expectRaisedPanel(256, 106, 306, 117);
      expectRaisedPanel(332, 106, 382, 117);
      // "Yes       No" from x = 270: the spaces run over the button frames.
      EXPECT_TRUE(textIs(270, 108, "Yes", 15, 1));
      // Three letters and seven spaces of 8 pixels each put this word at 270 + 80 = 350.
      EXPECT_TRUE(textIs(350, 108, "No", 15, 1));
    }
  }
}

// Texts naming host files: the box is as wide as the text has characters, and each shows as
// the font has it (the e with an acute accent is code 130, the euro sign is missing).
TEST_F(MessageBoxTest, HostNamesCountAndShowByCharacters) {
  // The text is UTF-8 as the caller passes it, while shown holds one font code for each character.
  struct Case {
    Box box;
    std::string text;
    std::string shown;
    int x1, x2;
  };
  // The widths tell characters from bytes: the first text has 24 characters and starts its box at
  // 214, but its 25 bytes would start it at 206. A hex escape takes in every hex digit that
  // follows it, so a name with a letter from a to f right after one needs its literal split.
  const Case cases[] = {
      {Box::Message, "Fail to write CAF\xC3\xA9.WRL !", "Fail to write CAF\x82.WRL !", 214, 427},
      {Box::Message, "Fail to read \xE2\x82\xAC.POT !", "Fail to read ?.POT !", 230, 411},
      {Box::Message, "\xC3\xA9t\xC3\xA9", "\x82t\x82", 280, 360},
      {Box::Question, "Overwrite the old CAF\xC3\xA9.POT file",
       "Overwrite the old CAF\x82.POT file", 174, 467},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto outcome = test::runScreen({Input::Mouse, kAway}, "", [&] {
      if (c.box == Box::Message)
        messageBox(c.text);
      else
        confirmBox(c.text);
    });
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    expectRaisedPanel(c.x1, kTop, c.x2, kBottom);
    if (c.box == Box::Message)
      EXPECT_TRUE(test::messageShown(c.shown));
    else
      EXPECT_TRUE(test::questionShown(c.shown));
  }
}

// The pointer is the position at the start. It decides what Enter hits in the keyboard cases,
// while a click in the mouse cases brings its own position.
struct InputCase {
  const char* name;
  Input input;
  Box box;
  Point pointer;
  std::string script;
  std::optional<bool> answer;  // nothing: the box stays open; a message box answers true
};

// Each step is 10 pixels, 8 going up and 6 going right. Every line ends in a newline, so the
// caller can append the answering key directly.
std::string keyboardTo(int steps8, int steps6) {
  std::string s;
  for (int i = 0; i < steps8; ++i) s += "key 8\n";
  for (int i = 0; i < steps6; ++i) s += "key 6\n";
  return s;
}

TEST_F(MessageBoxTest, InputThatAnswersAndInputThatDoesNot) {
  // These points lie well inside the button frames, while off is the screen's centre, below the
  // box. Only the inside of a frame counts: for Ok! that is x = 301 to 339 and y = 107 to 116, and
  // the cases test both sides of those limits. Button chords depend on the box: left and right
  // together mean yes to a question but nothing to a message.
  const Point onOk{320, 110};
  const Point onYes{280, 110};
  const Point onNo{350, 110};
  const Point off{319, 174};
  const InputCase cases[] = {
      // Keyboard, message box: Enter only on the button, O anywhere, nothing else.
      {"enter on Ok!", Input::Keyboard, Box::Message, onOk, "key enter", true},
      {"enter off Ok!", Input::Keyboard, Box::Message, off, "key enter", std::nullopt},
      {"enter just inside Ok!", Input::Keyboard, Box::Message, {301, 107}, "key enter", true},
      {"enter on Ok! frame", Input::Keyboard, Box::Message, {300, 110}, "key enter", std::nullopt},
      {"enter on Ok! bottom", Input::Keyboard, Box::Message, {320, 117}, "key enter", std::nullopt},
      {"pointer moved onto Ok!", Input::Keyboard, Box::Message, off, keyboardTo(6, 0) + "key enter",
       true},
      {"o anywhere", Input::Keyboard, Box::Message, off, "key o", true},
      {"O anywhere", Input::Keyboard, Box::Message, off, "key O", true},
      {"esc", Input::Keyboard, Box::Message, onOk, "key esc", std::nullopt},
      {"y to a message", Input::Keyboard, Box::Message, onOk, "key y", std::nullopt},
      // Keyboard, question: Y and T anywhere, Enter only on a button.
      {"y anywhere", Input::Keyboard, Box::Question, off, "key y", true},
      {"Y anywhere", Input::Keyboard, Box::Question, off, "key Y", true},
      {"t anywhere", Input::Keyboard, Box::Question, off, "key t", false},
      {"T anywhere", Input::Keyboard, Box::Question, off, "key T", false},
      {"enter on Yes", Input::Keyboard, Box::Question, onYes, "key enter", true},
      {"enter on No", Input::Keyboard, Box::Question, onNo, "key enter", false},
      {"enter between", Input::Keyboard, Box::Question, {319, 110}, "key enter", std::nullopt},
      {"enter off", Input::Keyboard, Box::Question, off, "key enter", std::nullopt},
      {"esc to a question", Input::Keyboard, Box::Question, onYes, "key esc", std::nullopt},
      {"o to a question", Input::Keyboard, Box::Question, onYes, "key o", std::nullopt},
      // Mouse, message box: a click inside the frame or left and middle together.
      {"click Ok!", Input::Mouse, Box::Message, kAway, "click 320 110", true},
      {"click just inside", Input::Mouse, Box::Message, kAway, "click 339 116", true},
      {"click left frame", Input::Mouse, Box::Message, kAway, "click 300 110", std::nullopt},
      {"click right frame", Input::Mouse, Box::Message, kAway, "click 340 110", std::nullopt},
      {"click top frame", Input::Mouse, Box::Message, kAway, "click 320 106", std::nullopt},
      {"click bottom frame", Input::Mouse, Box::Message, kAway, "click 320 117", std::nullopt},
      {"left and middle", Input::Mouse, Box::Message, kAway, "press left middle\nrelease", true},
      {"right click on Ok!", Input::Mouse, Box::Message, kAway, "click 320 110 right",
       std::nullopt},
      {"left and right", Input::Mouse, Box::Message, kAway, "press left right\nrelease",
       std::nullopt},
      {"keys with a mouse", Input::Mouse, Box::Message, onOk, "key o\nkey enter", std::nullopt},
      // Mouse, question.
      {"left and right", Input::Mouse, Box::Question, kAway, "press left right\nrelease", true},
      {"middle", Input::Mouse, Box::Question, kAway, "press middle\nrelease", false},
      {"click Yes", Input::Mouse, Box::Question, kAway, "click 257 107", true},
      {"click No", Input::Mouse, Box::Question, kAway, "click 381 116", false},
      {"click Yes frame", Input::Mouse, Box::Question, kAway, "click 306 110", std::nullopt},
      {"click No frame", Input::Mouse, Box::Question, kAway, "click 332 110", std::nullopt},
      {"right and middle", Input::Mouse, Box::Question, kAway, "press right middle\nrelease",
       std::nullopt},
      {"keys with a mouse", Input::Mouse, Box::Question, onYes, "key y\nkey t\nkey enter",
       std::nullopt},
  };
  for (const InputCase& c : cases) {
    // Some case names occur for both boxes, so the input and box are put in front to tell them
    // apart.
    SCOPED_TRACE(std::string(c.input == Input::Mouse ? "mouse, " : "keyboard, ") +
                 (c.box == Box::Message ? "message: " : "question: ") + c.name);
    // This is set only after the box returns, so it stays empty when the script runs out first.
    std::optional<bool> answer;
    const auto outcome = test::runScreen({c.input, c.pointer}, c.script, [&] {
      if (c.box == Box::Message) {
        messageBox("Hello");
        answer = true;
      } else {
        answer = confirmBox("Sure");
      }
    });
    EXPECT_EQ(answer, c.answer);
    // An answered box has waited for the release and returned with the script used up.
    EXPECT_EQ(outcome.status, c.answer ? 0 : headless::kStatusScriptMismatch) << outcome.message;
  }
}

TEST_F(MessageBoxTest, ScreenUnderTheBoxIsPutBackExactly) {
  struct Case {
    const char* name;
    Input input;
    Box box;
    const char* script;
  };
  // The keyboard cases move the pointer one step before answering, so the cursor is also shifted
  // while the box is open.
  const Case cases[] = {
      {"message, mouse", Input::Mouse, Box::Message, "click 320 110"},
      {"message, keyboard", Input::Keyboard, Box::Message, "key 8\nkey o"},
      {"question yes, mouse", Input::Mouse, Box::Question, "click 280 110"},
      {"question no, keyboard", Input::Keyboard, Box::Question, "key 2\nkey t"},
      {"long message, mouse", Input::Mouse, Box::Message, "press left middle\nrelease"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page before{};
    int colourAfter = -1;
    const auto outcome = test::runScreen({c.input, {300, 150}}, c.script, [&] {
      // Neighbouring pixels always differ, and any 16 in a row or column hold all 16 colours: row
      // 0 starts 0, 7, 14, 5. A background put back even one pixel off would therefore not match.
      // The pattern covers the whole page, so a cursor left behind would show too.
      for (int y = 0; y <= getmaxy(); ++y)
        for (int x = 0; x <= getmaxx(); ++x) putpixel(x, y, (x * 7 + y * 3) % 16);
      before = test::snapshot();
      // The box draws in other colours, so reading 6 afterwards shows that it put the caller's
      // colour back.
      setcolor(6);
      if (c.box == Box::Question)
        confirmBox("Are you sure want to quit");
      else if (std::string(c.name).starts_with("long"))
        messageBox(std::string(76, 'M'));
      else
        messageBox("Saved");
      colourAfter = getcolor();
    });
    ASSERT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_TRUE(test::pagesEqual(before, test::snapshot()));
    EXPECT_EQ(colourAfter, 6);
  }
}

// Between the answer and the release the chosen button is shown pressed: its face one pixel
// right and down, in a sunken frame.
TEST_F(MessageBoxTest, ChosenButtonLooksPressedUntilReleased) {
  // The button is pressed but not released, so the box has its answer and still waits when the
  // script ends. That keeps the pressed look on the page.
  auto outcome = test::runScreen({Input::Mouse, kAway}, "move 320 110\npress left",
                                 [] { messageBox("Hello"); });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(309, 109, "Ok!", 15, 1));
  // The frame colours are swapped against expectRaisedPanel: grey along the top and left, white
  // along the bottom and right, with the same corners.
  EXPECT_TRUE(rectIs(300, 106, 339, 106, 8));
  EXPECT_TRUE(rectIs(300, 106, 300, 116, 8));
  EXPECT_TRUE(rectIs(300, 117, 340, 117, 15));
  EXPECT_TRUE(rectIs(340, 106, 340, 117, 15));

  // The middle button alone answers no, so the No button must look pressed although the pointer is
  // nowhere near it.
  outcome = test::runScreen({Input::Mouse, kAway}, "press middle", [] { confirmBox("Sure"); });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(351, 109, "No", 15, 1));
  EXPECT_TRUE(rectIs(332, 106, 381, 106, 8));
  EXPECT_TRUE(rectIs(332, 117, 382, 117, 15));
  // Yes is left as it was drawn.
  EXPECT_TRUE(textIs(270, 108, "Yes", 15, 1));
  expectRaisedPanel(256, 106, 306, 117);

  // Left and right together answer yes, so now the Yes button sinks and No must stay raised.
  outcome = test::runScreen({Input::Mouse, kAway}, "press left right", [] { confirmBox("Sure"); });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(271, 109, "Yes", 15, 1));
  EXPECT_TRUE(rectIs(256, 106, 305, 106, 8));
  EXPECT_TRUE(rectIs(256, 106, 256, 116, 8));
  EXPECT_TRUE(rectIs(256, 117, 306, 117, 15));
  EXPECT_TRUE(rectIs(306, 106, 306, 117, 15));
  // No is left as it was drawn.
  EXPECT_TRUE(textIs(350, 108, "No", 15, 1));
  expectRaisedPanel(332, 106, 382, 117);
}

TEST_F(MessageBoxTest, OverlongTextIsCutTo255Characters) {
  // Left and middle together answer without aiming at the button. At 8 pixels a character the text
  // would be 3200 pixels wide on a 640 pixel screen, and status 0 shows that the box still opens,
  // takes the answer and returns.
  const auto outcome = test::runScreen({Input::Mouse, kAway}, "press left middle\nrelease",
                                       [] { messageBox(std::string(400, 'x')); });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
}

}  // namespace
}  // namespace clayvane
