// The CHANGE DRIVE/DIRECTORY dialog: its panel and field, the screen put back, the characters
// it takes, a successful change, a failed one with the change back, drives and empty texts,
// folder names beyond ASCII, and directories deeper than 127 characters.
#include "ui/directory_dialog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "screen_fixture.h"
#include "ui/text_field.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;
using test::Input;
using test::rectIs;
using test::textIs;

constexpr Point kAway{600, 300};

class DirectoryDialogTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    fs::create_directory(dir() / "SUB");
    home_ = getDir(0);
  }

  // Runs the dialog on `directory` over a screen of many colours. The closing "release" is
  // slack for the dialog's last wait for the release: the headless clock takes two polls in a
  // row that find nothing as waiting for input, and lets go of nothing that is held.
  headless::RunOutcome run(const std::string& script, std::string directory) {
    directory_ = std::move(directory);
    return test::runScreen({Input::Mouse, kAway}, script + "release\n", [this] {
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, (x / 3 + y) % 16);
      before_ = test::snapshot();
      changeDirectoryDialog(directory_);
    });
  }

  static bool workingDirectoryIs(const fs::path& path) {
    return fs::equivalent(fs::current_path(), path);
  }

  std::string home_;  // the temporary directory as the disk service names it
  std::string directory_;
  Page before_{};
};

TEST_F(DirectoryDialogTest, ShowsPanelTitleAndField) {
  ASSERT_EQ(run("", home_).status, 3);
  EXPECT_TRUE(rectIs(113, 33, 521, 45, 1));
  EXPECT_TRUE(rectIs(112, 32, 521, 32, 15));
  EXPECT_TRUE(rectIs(112, 102, 522, 102, 8));
  EXPECT_TRUE(textIs(224, 48, "CHANGE DRIVE/DIRECTORY", 9, 1));
  EXPECT_TRUE(textIs(152, 72, home_, 15, 0));
}

TEST_F(DirectoryDialogTest, CancelPutsTheScreenBackAndChangesNothing) {
  for (const char* script :
       {"key esc\n", "press right\nrelease\n", "type NOPE\nkey enter\nclick 320 111\nkey esc\n"}) {
    SCOPED_TRACE(script);
    const auto outcome = run(script, home_);
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_TRUE(test::pagesEqual(before_, test::snapshot()));
    EXPECT_EQ(directory_, home_);
    EXPECT_TRUE(workingDirectoryIs(dir()));
  }
}

// All printable characters are typed in three runs; the failure message shows the ones the
// field took (upper-cased): exactly the 80 of the directory set, never a space or a dot.
TEST_F(DirectoryDialogTest, FieldTakesTheDirectorySetOnly) {
  const std::string directorySet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:\\(){}#$%^&!-_~@`'";
  ASSERT_EQ(directorySet.size(), 80U);
  int taken = 0;
  for (const auto& [first, last] : {std::pair{32, 79}, std::pair{80, 109}, std::pair{110, 126}}) {
    std::string typed;
    std::string expected;
    for (int c = first; c <= last; ++c) {
      typed.push_back(static_cast<char>(c));
      if (directorySet.find(static_cast<char>(c)) != std::string::npos)
        expected.push_back(static_cast<char>(c));
    }
    taken += static_cast<int>(expected.size());
    SCOPED_TRACE(typed);
    ASSERT_EQ(run("type " + typed + "\nkey enter\n", home_).status, 3);
    EXPECT_TRUE(test::messageShown("Failed to change into " + upperCaseText(expected) + " !"));
  }
  EXPECT_EQ(taken, 80);
}

TEST_F(DirectoryDialogTest, EnteredPathBecomesWorkingAndCurrentDirectory) {
  std::string lower = home_ + "\\sub";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto outcome = run("type " + lower + "\nkey enter\n", home_);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, home_ + "\\SUB");
  EXPECT_TRUE(workingDirectoryIs(dir() / "SUB"));
  EXPECT_TRUE(test::pagesEqual(before_, test::snapshot()));
}

TEST_F(DirectoryDialogTest, EnterWithoutEditingChangesToCurrentDirectory) {
  const auto outcome = run("key enter\n", home_ + "\\SUB");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, home_ + "\\SUB");
  EXPECT_TRUE(workingDirectoryIs(dir() / "SUB"));
}

TEST_F(DirectoryDialogTest, FailedChangeReportsChangesBackAndAsksAgain) {
  // The working directory is not the recorded one, so the change back is visible.
  ASSERT_EQ(run("type NOPE\nkey enter\n", home_ + "\\SUB").status, 3);
  EXPECT_TRUE(test::messageShown("Failed to change into NOPE !"));

  ASSERT_EQ(run("type nope\nkey enter\nclick 320 111\n", home_ + "\\SUB").status, 3);
  EXPECT_TRUE(workingDirectoryIs(dir() / "SUB"));
  EXPECT_TRUE(textIs(152, 72, home_ + "\\SUB", 15, 0)) << "the field shows the old directory";

  const auto outcome = run("type nope\nkey enter\nclick 320 111\nkey esc\n", home_ + "\\SUB");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, home_ + "\\SUB");
}

// A recorded directory that no longer exists: the change back fails too, but that must not
// make the next, good change look like a failure.
TEST_F(DirectoryDialogTest, FailedChangeBackDoesNotSpoilTheNextChange) {
  const auto outcome =
      run("type XYZ\nkey enter\nclick 320 111\ntype SUB\nkey enter\n", "C:\\NOWHERE-AT-ALL");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, "SUB");
  EXPECT_TRUE(workingDirectoryIs(dir() / "SUB"));
}

TEST_F(DirectoryDialogTest, DriveLetterAlone) {
  const auto good = run("type c:\nkey enter\n", home_);
  EXPECT_EQ(good.status, 0) << good.message;
  EXPECT_EQ(directory_, "C:");
  EXPECT_TRUE(workingDirectoryIs(dir()));

  ASSERT_EQ(run("type d:\nkey enter\n", home_).status, 3);
  EXPECT_TRUE(test::messageShown("Failed to change into D: !"));
}

// Folder names as the field shows them, one cell per character: the e with an acute accent
// is the font's code 130; a character the font lacks, or a byte that is no UTF-8, shows '?'.
// Enter on the unedited field changes into that very folder and keeps its bytes.
TEST_F(DirectoryDialogTest, FolderNamesShowAsTheFontHasThem) {
  struct Case {
    std::string folder;
    std::string shown;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "CAF\x82"},
      {"Stra\xC3\x9F"
       "e",
       "STRA\xE1"
       "E"},                              // sharp s, code 225
      {"pot\xE2\x82\xAC", "POT?"},        // the euro sign is not in the font
      {"vase\xF0\x9F\x8F\xBA", "VASE?"},  // nor is an amphora
      {"bad\xFFname", "BAD?NAME"},        // a byte that starts no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fs::create_directory(dir() / c.folder);
    fs::current_path(dir() / c.folder);
    const std::string directory = getDir(0);
    ASSERT_EQ(directory, home_ + "\\" + upperCaseText(c.folder));
    const std::string shown = home_ + "\\" + c.shown;

    ASSERT_EQ(run("", directory).status, 3);
    EXPECT_TRUE(textIs(152, 72, shown + "_", 15, 0));
    EXPECT_TRUE(rectIs(152 + 8 * static_cast<int>(shown.size()) + 8, 72, 471, 79, 0))
        << "nothing may follow the caret";

    fs::current_path(dir());
    const auto outcome = run("key enter\n", directory);
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(directory_, directory);
    EXPECT_TRUE(workingDirectoryIs(dir() / c.folder));

    // A message naming the folder shows it the same way, centred by its characters.
    ASSERT_EQ(run("key enter\n", directory + "\\NOPE").status, 3);
    EXPECT_TRUE(test::messageShown("Failed to change into " + shown + "\\NOPE !"));
  }
}

// Backspace takes the whole last character, however many bytes it has.
TEST_F(DirectoryDialogTest, BackspaceRemovesAWholeCharacter) {
  fs::create_directory(dir() / "caf\xC3\xA9");
  fs::create_directory(dir() / "cafe");
  const std::string directory = home_ + "\\CAF\xC3\xA9";

  ASSERT_EQ(run("key backspace\n", directory).status, 3);
  EXPECT_TRUE(textIs(152, 72, home_ + "\\CAF_", 15, 0));
  EXPECT_TRUE(rectIs(152 + 8 * static_cast<int>(home_.size() + 5), 72, 471, 79, 0));

  const auto outcome = run("key backspace\ntype e\nkey enter\n", directory);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, home_ + "\\CAFE");
  EXPECT_TRUE(workingDirectoryIs(dir() / "cafe"));
}

// A directory path longer than 127 characters whose first 127 name a folder: Enter on the
// unedited field changes into the folder the whole text names, never into that ancestor,
// and when that folder is gone the change fails with the message instead.
TEST_F(DirectoryDialogTest, DeepDirectoryIsChangedIntoWhole) {
  // Folders of 30 characters, then one that ends the C: path at exactly 127 characters.
  fs::path cut = dir();
  std::size_t length = home_.size();
  for (char letter = 'A'; length + 31 < 127; ++letter) {
    cut /= std::string(30, letter);
    length += 31;
  }
  ASSERT_GE(127 - length, 2U);
  cut /= std::string(127 - length - 1, 'Z');
  fs::create_directories(cut / "LEAF");
  std::string cutText = "C:";
  for (char c : cut.string()) cutText += c == '/' ? '\\' : c;
  cutText = upperCaseText(cutText);
  ASSERT_EQ(cutText.size(), 127U);

  const auto outcome = run("key enter\n", cutText + "\\LEAF");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_TRUE(workingDirectoryIs(cut / "LEAF"));
  EXPECT_EQ(directory_, cutText + "\\LEAF");

  fs::current_path(dir());
  ASSERT_EQ(run("key enter\n", cutText + "\\GONE").status, 3);
  EXPECT_TRUE(workingDirectoryIs(dir())) << "the change back fails too and goes nowhere";
  // The message runs past both screen edges; the cells on the screen show its middle.
  const std::string message = "Failed to change into " + cutText + "\\GONE !";
  ASSERT_EQ(message.size() % 2, 0U) << "an even text needs no leading space";
  const int left = 320 - 4 * static_cast<int>(message.size());
  const std::size_t firstOnScreen = static_cast<std::size_t>(-left / 8);
  EXPECT_TRUE(textIs(0, 88, message.substr(firstOnScreen, 80), 15, 1));
}

TEST_F(DirectoryDialogTest, EmptyDirectoryWaitsForText) {
  const auto outcome = run("key enter\ntype sub\nkey enter\n", "");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(directory_, "SUB");
  EXPECT_TRUE(workingDirectoryIs(dir() / "SUB"));
}

}  // namespace
}  // namespace clayvane
