// The script parser: key names and their PC codes, the events each command yields, the lines
// that do not parse, with their line numbers, and the texts scripts are read from.
#include "platform/headless/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/keyboard.h"
#include "platform/program.h"
#include "support/files.h"

namespace clayvane::headless {
namespace {

// Feeds script text to parseScript and checks what comes back, either a Script whose events are
// compared or a ScriptError whose line and message are compared. The event tests go through
// parsed(), which copies the mouse setting and the events out of the Script, so they can be
// indexed after the Script is gone. The error tests call parseScript themselves, because parsed()
// records a test failure for a script that does not parse. The last ScriptText test also avoids
// parsed(), since it has to rewrite the file before the events are read.
struct Parsed {
  // Stays true, with no events beside it, when the script does not parse, so tests check the event
  // count before they index.
  bool mouse = true;
  std::vector<ScriptEvent> events;
};

// The mouse setting and every event of a script that parses, read in order.
Parsed parsed(ScriptText text) {
  auto result = parseScript(std::move(text));
  if (const auto* error = std::get_if<ScriptError>(&result)) {
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // here and an empty result goes back to the caller.
    ADD_FAILURE() << "line " << error->line << ": " << error->message;
    return {};
  }
  Script& script = std::get<Script>(result);
  Parsed all{script.mouse, {}};
  // Asking for each index in turn reads the whole script now, while the Script inside result is
  // still alive.
  for (std::size_t i = 0; i < script.events.size(); ++i) all.events.push_back(script.events[i]);
  return all;
}
// Copies the view into a string handed to ScriptText, so the caller's characters need not outlive
// the call.
Parsed parsed(std::string_view text) {
  return parsed(ScriptText::ofString(std::string(text)));
}

// One key name and what it must parse to. Where extended is true the scan field counts and code is
// a 0 filler; otherwise it is the other way round.
struct KeyCase {
  const char* name;
  std::uint8_t code;
  std::uint8_t scan;
  bool extended;
};

TEST(ScriptKeys, NamesGivePcCodes) {
  const KeyCase cases[] = {
      {"a", 'a', 0, false},
      {"A", 'A', 0, false},
      {"~", '~', 0, false},
      {"8", '8', 0, false},
      {"#", '#', 0, false},
      {"enter", 13, 0, false},
      {"esc", 27, 0, false},
      {"backspace", 8, 0, false},
      {"tab", 9, 0, false},
      {"space", 32, 0, false},
      {"up", 0, 0x48, true},
      {"down", 0, 0x50, true},
      {"left", 0, 0x4B, true},
      {"right", 0, 0x4D, true},
      {"home", 0, 0x47, true},
      {"end", 0, 0x4F, true},
      {"pgup", 0, 0x49, true},
      {"pgdn", 0, 0x51, true},
      {"ins", 0, 0x52, true},
      {"del", 0, 0x53, true},
      {"f1", 0, 0x3B, true},
      {"f5", 0, 0x3F, true},
      {"f10", 0, 0x44, true},
      {"shift+f1", 0, 0x54, true},
      {"shift+f5", 0, 88, true},
      {"shift+f10", 0, 0x5D, true},
      {"shift+tab", 0, 0x0F, true},
      {"shift+enter", 13, 0, false},
      {"shift+esc", 27, 0, false},
      {"shift+space", 32, 0, false},
      {"shift+backspace", 8, 0, false},
      {"shift+up", 0, 0x48, true},
      {"shift+down", 0, 0x50, true},
      {"shift+left", 0, 0x4B, true},
      {"shift+right", 0, 0x4D, true},
      {"shift+home", 0, 0x47, true},
      {"shift+end", 0, 0x4F, true},
      {"shift+pgup", 0, 0x49, true},
      {"shift+pgdn", 0, 0x51, true},
      {"shift+ins", 0, 0x52, true},
      {"shift+del", 0, 0x53, true},
  };
  for (const KeyCase& c : cases) {
    // A fresh key for each name, so a field the parser fails to set cannot pass on the value left
    // by the name before.
    ScriptKey key;
    ASSERT_TRUE(parseKeyName(c.name, key)) << c.name;
    EXPECT_EQ(key.stroke.extended, c.extended) << c.name;
    // Compares the one field that carries meaning for this kind of key; the filler 0 in the other
    // is not checked.
    if (c.extended) {
      EXPECT_EQ(key.stroke.scan, c.scan) << c.name;
    } else {
      EXPECT_EQ(key.stroke.code, c.code) << c.name;
    }
  }
  // Every F key and its shifted form.
  for (int n = 1; n <= 10; ++n) {
    // The codes run on without gaps: f10 is 0x3B + 9 = 0x44 and shift+f10 is 0x54 + 9 = 0x5D, as
    // in the table above.
    ScriptKey plain, shifted;
    ASSERT_TRUE(parseKeyName("f" + std::to_string(n), plain));
    ASSERT_TRUE(parseKeyName("shift+f" + std::to_string(n), shifted));
    EXPECT_EQ(plain.stroke.scan, kScanF1 + n - 1);
    EXPECT_EQ(shifted.stroke.scan, kScanShiftF1 + n - 1);
    // Shift changes the scan code but not keyId, so keyId says which key moved and the stroke says
    // what it types.
    EXPECT_EQ(plain.keyId, shifted.keyId) << "the same physical key";
  }
  // Names are case-sensitive, F keys run from 1 to 10, shift is refused before a letter, and a
  // blank must be spelled "space".
  for (const char* bad : {"", "ab", "Enter", "f0", "f11", "shift+a", "shift+", "ctrl+a", " "}) {
    ScriptKey key;
    EXPECT_FALSE(parseKeyName(bad, key)) << "'" << bad << "'";
  }
}

TEST(ScriptEvents, CommandsExpandIntoElementaryEvents) {
  // The comment and the two blank lines yield no events but still count as lines, and a line may
  // end in CRLF or LF.
  const Parsed script = parsed(
      "# a comment\r\n"
      "\n"
      "   \n"
      "click 10 20\r\n"
      "press left right\n"
      "release\n"
      "click 5 6 middle\n"
      "type a B\n"
      "hold up\n"
      "unhold up\n"
      "key enter\n"
      "wait 250\n"
      "shot one.png\n"
      "shot two.png 1\n"
      "press left left middle left right\n");
  EXPECT_TRUE(script.mouse);
  const std::vector<ScriptEvent>& e = script.events;
  // In script order: click 3, press 1, release 1, click 3, type 6, hold 1, unhold 1, key 2, wait
  // 1, two shots 2, press 1, which makes 22. The indexes below rest on this sum.
  ASSERT_EQ(e.size(), 22u);
  EXPECT_EQ(e[0].kind, EventKind::Move);
  EXPECT_EQ(e[0].x, 10);
  EXPECT_EQ(e[0].y, 20);
  EXPECT_EQ(e[0].line, 4);
  EXPECT_EQ(e[1].kind, EventKind::Press);
  // Buttons are bits: left 1, right 2, middle 4. A click that names no button uses left.
  EXPECT_EQ(e[1].buttons, 1);
  EXPECT_EQ(e[2].kind, EventKind::Release);
  EXPECT_EQ(e[2].buttons, 1);
  EXPECT_EQ(e[3].kind, EventKind::Press);
  EXPECT_EQ(e[3].buttons, 3) << "left and right at once";
  EXPECT_EQ(e[4].kind, EventKind::Release);
  EXPECT_EQ(e[4].buttons, 7) << "release alone lets go of all";
  // Event 5 is the move of the second click, so its press and release are 6 and 7.
  EXPECT_EQ(e[6].buttons, 4);
  EXPECT_EQ(e[7].buttons, 4);
  // type: a, space, B, each down and up.
  const char typed[] = {'a', ' ', 'B'};
  // Each character takes two events, so character i goes down at 8 + 2i and up at 9 + 2i; 'B',
  // with i = 2, is events 12 and 13.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(e[8 + 2 * i].kind, EventKind::KeyDown);
    EXPECT_EQ(e[8 + 2 * i].stroke.code, typed[i]);
    EXPECT_EQ(e[9 + 2 * i].kind, EventKind::KeyUp);
    EXPECT_EQ(e[8 + 2 * i].line, 8);
  }
  EXPECT_EQ(e[14].kind, EventKind::KeyDown);
  EXPECT_EQ(e[14].stroke.scan, kScanUp);
  EXPECT_EQ(e[15].kind, EventKind::KeyUp);
  // The release carries the same keyId as the press, which ties the two together.
  EXPECT_EQ(e[15].keyId, e[14].keyId);
  EXPECT_EQ(e[16].kind, EventKind::KeyDown);
  EXPECT_EQ(e[17].kind, EventKind::KeyUp);
  EXPECT_EQ(e[18].kind, EventKind::Wait);
  EXPECT_EQ(e[18].ms, 250);
  EXPECT_EQ(e[19].kind, EventKind::Shot);
  EXPECT_EQ(e[19].shotName, "one.png");
  // A shot line without a page number gives -1, which keeps it apart from a real page.
  EXPECT_EQ(e[19].shotPage, -1);
  EXPECT_EQ(e[20].shotPage, 1);
  // The bits are or-ed, 1 | 4 | 2 = 7; adding up the five words would give 9.
  EXPECT_EQ(e[21].buttons, 7) << "every word a button, however many";
}

TEST(ScriptEvents, MouseSettingAndTypedSpaces) {
  const Parsed script = parsed("mouse off\nwait 5\ntype  x \n");
  EXPECT_FALSE(script.mouse);
  // The mouse line yields no event and the wait yields one. The first space after "type" is the
  // separator and the rest, " x ", is typed: three characters, six events, with the key-downs at
  // 1, 3 and 5.
  ASSERT_EQ(script.events.size(), 1u + 2u * 3u);
  EXPECT_EQ(script.events[1].stroke.code, ' ');
  EXPECT_EQ(script.events[3].stroke.code, 'x');
  EXPECT_EQ(script.events[5].stroke.code, ' ');
  EXPECT_TRUE(parsed("").events.empty());
}

// A script that must be refused, with the line to blame, counted from 1.
struct BadCase {
  const char* script;
  int line;
  const char* reasonPart;  // a word the reason must contain
};

TEST(ScriptErrors, BadLinesAreNamed) {
  const BadCase cases[] = {
      {"jump 1 2", 1, "unknown command"},
      {"# c\n\nMove 1 2", 3, "unknown command"},
      {"move 1", 1, "move"},
      {"move 1 2 3", 1, "move"},
      {"move -1 2", 1, "coordinate"},
      {"move 1 +2", 1, "coordinate"},
      {"move 1 2x", 1, "coordinate"},
      {"move 99999 2", 1, "coordinate"},
      {"press", 1, "press"},
      {"press left thumb", 1, "button"},
      {"release left up", 1, "button"},
      {"click 1 2 left right", 1, "click"},
      {"click 1 2 wheel", 1, "button"},
      {"key", 1, "key"},
      {"key a b", 1, "key"},
      {"key Enter", 1, "key"},
      {"key shift+q", 1, "key"},
      {"hold f11", 1, "key"},
      {"unhold", 1, "key"},
      {"type", 1, "type"},
      {"type caf\xc3\xa9", 1, "not text (byte 0xC3)"},
      {"key a\nkey \x1b[2J\n", 2, "not text (byte 0x1B)"},
      {"jump 1 2\nkey a\nkey \x01\n", 3, "not text (byte 0x01)"},
      {"wait", 1, "wait"},
      {"wait 1.5", 1, "milliseconds"},
      {"wait -5", 1, "milliseconds"},
      {"wait 99999999999", 1, "milliseconds"},
      {"wait +5", 1, "milliseconds"},
      {"wait 5ms", 1, "milliseconds"},
      {"wait 184467440737095516160", 1, "milliseconds"},
      {"move 1 -2", 1, "coordinate"},
      {"shot", 1, "shot"},
      {"shot a.png 2", 1, "page"},
      {"shot a.png 0 1", 1, "shot"},
      {"shot ../a.png", 1, "bare"},
      {"shot /tmp/a.png", 1, "bare"},
      {"shot sub\\a.png", 1, "bare"},
      {"shot .hidden.png", 1, "bare"},
      {"shot a.bmp", 1, "bare"},
      {"shot .png", 1, "bare"},
      {"shot a b.png", 1, "shot"},
      {"mouse", 1, "mouse"},
      {"mouse maybe", 1, "mouse"},
      {"key a\nmouse off", 2, "before"},
      {"mouse off\nmove 1 2", 2, "mouse off"},
      {"mouse off\nclick 1 2", 2, "mouse off"},
      {"mouse off\npress left", 2, "mouse off"},
      {"mouse off\nrelease", 2, "mouse off"},
      {"wait 1\r\nkey a\r\nkey nothing\r\n", 3, "key"},
  };
  for (const BadCase& c : cases) {
    auto result = parseScript(c.script);
    const auto* error = std::get_if<ScriptError>(&result);
    // Must stop the test here, since the checks below dereference the pointer.
    ASSERT_NE(error, nullptr) << c.script;
    EXPECT_EQ(error->line, c.line) << c.script;
    EXPECT_NE(error->message.find(c.reasonPart), std::string::npos)
        << c.script << " -> " << error->message;
  }
}

// Whatever a script holds, its error is one short line: a NUL byte or a script beyond 16 MB is
// refused whole, a quoted word shows '?' for a tab and stops after 80 characters.
TEST(ScriptErrors, MessagesStayOneShortLine) {
  using namespace std::string_literals;
  // Returns a copy, as the error lives inside the local result. Line -1 with "parsed" stands for
  // success and cannot be mistaken for the 0 of a script refused for its size.
  const auto errorOf = [](std::string_view text) {
    auto result = parseScript(text);
    const auto* error = std::get_if<ScriptError>(&result);
    return error != nullptr ? *error : ScriptError{-1, "parsed"};
  };
  // The s suffix keeps the NUL inside the string; as a plain literal the text would end at "key a"
  // and parse.
  const ScriptError nul = errorOf("wait 5\n\nkey a\0\n"s);
  EXPECT_EQ(nul.line, 3);
  EXPECT_EQ(nul.message, "not text (byte 0x00)");

  // A tab does not separate words, so "fro\tb" is looked up as one command.
  const ScriptError tab = errorOf("fro\tb 1 2\n");
  EXPECT_EQ(tab.message, "unknown command 'fro?b'");

  const std::string longWord(5000, 'k');
  const ScriptError cut = errorOf("key " + longWord + "\n");
  EXPECT_EQ(cut.message, "unknown key '" + longWord.substr(0, 80) + "...'");

  // One long comment line, so nothing but its size can be wrong with it.
  std::string huge(MaxScriptBytes + 1, '#');
  EXPECT_EQ(errorOf(huge).line, 0);
  EXPECT_EQ(errorOf(huge).message, "larger than 16 MB");
  EXPECT_EQ(errorOf("jump\nkey a\n" + huge).message, "larger than 16 MB") << "before any bad line";
  // Exactly at the limit is still accepted.
  huge.resize(MaxScriptBytes);
  EXPECT_EQ(errorOf(huge).message, "parsed") << "16 MB of comment is a script";
}

// A script file is read where it lies and a pipe once into memory; both give the events the
// same text gives. A directory is no script.
TEST(ScriptText, FilesAndPipesGiveTheEventsOfTheirText) {
  const std::string text = "mouse off\nkey a\n# note\ntype xyz\nwait 30\nshot s.png 1\n";
  const Parsed expected = parsed(text);
  // The key gives 2 events, the three typed letters 6, the wait and the shot 1 each; the mouse
  // line and the note give none.
  ASSERT_EQ(expected.events.size(), 2u + 6u + 2u);
  const test::TempDirectory temp(test::TempDirectory::Enter::No);
  const std::filesystem::path file = temp.path() / "s.replay";
  test::writeFileBytes(file, text);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The few bytes fit in the pipe's buffer, so the write does not wait for a reader. The write end
  // is then closed, because the reader sees the end of the text only once no writer is left.
  ASSERT_EQ(::write(pipeFds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(pipeFds[1]);
  // The /dev/fd path lets the pipe's read end be opened by name, like the file.
  const std::string paths[] = {file.string(), "/dev/fd/" + std::to_string(pipeFds[0])};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto opened = ScriptText::open(path);
    ASSERT_TRUE(opened.has_value());
    const Parsed got = parsed(std::move(*opened));
    EXPECT_FALSE(got.mouse);
    // Guards the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.events.size(), expected.events.size());
    for (std::size_t i = 0; i < got.events.size(); ++i) {
      EXPECT_EQ(got.events[i].kind, expected.events[i].kind) << i;
      EXPECT_EQ(got.events[i].line, expected.events[i].line) << i;
      EXPECT_EQ(got.events[i].keyId, expected.events[i].keyId) << i;
    }
    EXPECT_EQ(got.events.back().shotName, "s.png");
  }
  ::close(pipeFds[0]);
  EXPECT_FALSE(ScriptText::open(temp.path().string()).has_value());
  EXPECT_FALSE(ScriptText::open((temp.path() / "none").string()).has_value());
}

// The events are read from the file as they are asked for: a file changed in place after the
// check so that a line no longer parses, or shorter, ends the run there with status 2.
TEST(ScriptText, AFileChangedWhileItRunsEndsTheRun) {
  const struct {
    const char* now;
    const char* message;
  } cases[] = {
      {"key a\nkey nope\n", "line 2: unknown key 'nope' (the script changed while it ran)"},
      {"key a\n", "script ends early (the script changed while it ran)"},
  };
  const test::TempDirectory temp(test::TempDirectory::Enter::No);
  const std::filesystem::path file = temp.path() / "s.replay";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    test::writeFileBytes(file, "key a\nkey b\n");
    auto opened = ScriptText::open(file.string());
    ASSERT_TRUE(opened.has_value());
    auto result = parseScript(std::move(*opened));
    ASSERT_TRUE(std::holds_alternative<Script>(result));
    ScriptEvents& events = std::get<Script>(result).events;
    // The count is already fixed by the check, before the file changes.
    ASSERT_EQ(events.size(), 4u);
    // Truncating rewrites the file in place, so a reader that holds it open sees the new bytes.
    // The temporary stream closes at the end of this statement, which flushes them before the next
    // event is asked for.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.now;  // the same file, rewritten
    EXPECT_EQ(events[0].stroke.code, 'a');
    EXPECT_EQ(events[1].kind, EventKind::KeyUp);
    try {
      (void)events[2];
      ADD_FAILURE() << "the changed line was read as an event";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, kStatusBadScript);
      EXPECT_EQ(exit.message, c.message);
    }
  }
}

TEST(ScriptShotNames, OnlyBareNamesEndingInPng) {
  // Capitals, digits, '_', '-' and inner dots are allowed.
  for (const char* good : {"a.png", "Shot_01.png", "x-y.z.png", "9.png"})
    EXPECT_TRUE(isBareShotName(good)) << good;
  // The ending is case-sensitive, and a leading dot, a slash, a backslash, a space, a colon or a
  // tilde is refused.
  for (const char* bad : {"", ".png", ".a.png", "a.PNG", "a.png.txt", "a/b.png", "a\\b.png",
                          "..png", "a b.png", "a:b.png", "~.png"})
    EXPECT_FALSE(isBareShotName(bad)) << bad;
}

}  // namespace
}  // namespace clayvane::headless
