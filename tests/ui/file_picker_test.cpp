// The file picker: no match, pages of 30 with "[Next]" wrapping to the first page, names shown
// without their extension and returned with it, cancel on any page, the titles, counts past
// 255, and directory searches that fail.
#include "ui/file_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "screen_fixture.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

constexpr Point kAway{600, 300};  // the pointer parks here, off the strip

class FilePickerTest : public test::ScreenTest {
 protected:
  // Makes F001.POT ... F<count>.POT; the search lists them in this order.
  void makeNames(int count) {
    for (int i = 1; i <= count; ++i) test::writeFileBytes(dir() / numbered(i), "x");
  }
  static std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.POT", i);
    return name;
  }

  // Runs the picker under the script; the result stays "(none)" when it does not return.
  headless::RunOutcome pick(const std::string& script, Input input = Input::Mouse) {
    return test::runScreen({input, kAway}, script,
                           [this] { result_ = filePicker("*.POT", kArchiveAttribute); });
  }
  std::string result_ = "(none)";
};

// The script line that clicks item k of the picker (first item on row 2).
std::string clickItem(int k) {
  return "click 50 " + std::to_string(k * 8 + 4) + "\n";
}

// The label of item k, white on the blue strip.
::testing::AssertionResult itemShows(int k, std::string_view label) {
  std::string padded(label);
  padded.resize(8, ' ');
  return textIs(8, k * 8, padded, 15, 1);
}

// Items 1..names.size() show the names, then "[Next]" when paged, then an empty row.
void expectPage(const std::vector<std::string>& names, bool next) {
  int k = 1;
  for (const std::string& name : names) {
    EXPECT_TRUE(itemShows(k, name)) << "item " << k;
    ++k;
  }
  if (next) {
    EXPECT_TRUE(itemShows(k, "[Next]"));
    ++k;
  }
  EXPECT_TRUE(rectIs(2, k * 8, 98, k * 8 + 7, 1)) << "row of item " << k << " should be empty";
}

std::vector<std::string> baseNames(int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", i);
    names.emplace_back(name);
  }
  return names;
}

TEST_F(FilePickerTest, NoMatchShowsMessageWithoutMenu) {
  test::writeFileBytes(dir() / "OTHER.TXT", "x");
  const auto open = pick("");
  ASSERT_EQ(open.status, 3);
  EXPECT_TRUE(test::messageShown("Can not found file *.POT on the active directory !"));
  EXPECT_TRUE(rectIs(0, 0, 60, 70, 0)) << "no menu strip may be drawn";

  const auto run = pick("click 320 111\n");
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result_, "");
}

TEST_F(FilePickerTest, ExactlyOnePageHasNoNext) {
  makeNames(30);
  ASSERT_EQ(pick("").status, 3);
  expectPage(baseNames(1, 30), false);
}

TEST_F(FilePickerTest, NextPagesOnAndWrapsToTheFirstPage) {
  makeNames(31);
  ASSERT_EQ(pick("").status, 3);
  expectPage(baseNames(1, 30), true);

  ASSERT_EQ(pick(clickItem(31) + "move 600 300\n").status, 3);
  expectPage(baseNames(31, 31), true);

  ASSERT_EQ(pick(clickItem(31) + clickItem(2) + "move 600 300\n").status, 3);
  expectPage(baseNames(1, 30), true);

  const auto run = pick(clickItem(31) + clickItem(2) + clickItem(30));
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result_, "F030.POT");
}

TEST_F(FilePickerTest, SecondItemOfSecondPageIsThe32ndName) {
  makeNames(40);
  const auto run = pick(clickItem(31) + clickItem(2));
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result_, "F032.POT");
}

TEST_F(FilePickerTest, ShortNameIsListedBareAndReturnedWithExtension) {
  test::writeFileBytes(dir() / "A.POT", "x");
  test::writeFileBytes(dir() / "cup.pot", "x");
  ASSERT_EQ(pick("").status, 3);
  expectPage({"A", "CUP"}, false);
  const auto run = pick(clickItem(1));
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result_, "A.POT");
  EXPECT_EQ(pick(clickItem(2)).status, 0);
  EXPECT_EQ(result_, "CUP.POT");
}

// Names beyond ASCII are listed one cell per character as the font has them (the e with an
// acute accent is code 130; the euro sign is missing) and returned with their bytes.
TEST_F(FilePickerTest, HostNamesAreListedAsTheFontHasThem) {
  test::writeFileBytes(dir() / "caf\xC3\xA9.pot", "x");
  test::writeFileBytes(dir() / "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.pot", "x");
  test::writeFileBytes(dir() / "\xE2\x82\xAC.pot", "x");
  ASSERT_EQ(pick("").status, 3);
  expectPage({"CAF\x82", "\x82\x82\x82\x82", "?"}, false);
  const std::string names[] = {"CAF\xC3\xA9.POT", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.POT",
                               "\xE2\x82\xAC.POT"};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const auto run = pick(clickItem(k));
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(result_, names[k - 1]);
  }
}

TEST_F(FilePickerTest, CancelOnAnyPageReturnsEmpty) {
  makeNames(70);  // pages of 30, 30 and 10
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    std::string script;
    for (int i = 1; i < page; ++i) script += clickItem(31);
    const auto run = pick(script + "click 50 100 right\n");
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(result_, "");
  }
  const auto keys = pick("key esc\n", Input::Keyboard);
  EXPECT_EQ(keys.status, 0) << keys.message;
  EXPECT_EQ(result_, "");
}

TEST_F(FilePickerTest, TitleNamesTheCancelInput) {
  makeNames(2);
  ASSERT_EQ(pick("").status, 3);
  EXPECT_TRUE(textIs(8, 312, "RightClick=", 11, 1));
  EXPECT_TRUE(textIs(8, 320, "Cancel", 11, 1));

  ASSERT_EQ(pick("", Input::Keyboard).status, 3);
  EXPECT_TRUE(textIs(8, 312, "Esc=Cancel", 11, 1));
  EXPECT_TRUE(rectIs(8, 320, 98, 327, 1));
}

// 286 names: a count kept in 8 bits would be 30 and leave out "[Next]".
TEST_F(FilePickerTest, MoreThan255NamesStillPage) {
  makeNames(286);
  ASSERT_EQ(pick("").status, 3);
  expectPage(baseNames(1, 30), true);

  std::string script;
  for (int i = 1; i <= 9; ++i) script += clickItem(31);
  ASSERT_EQ(pick(script + "move 600 300\n").status, 3);
  expectPage(baseNames(271, 286), true);

  const auto run = pick(script + clickItem(16));
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(result_, "F286.POT");
}

struct SearchFault {
  const char* name;
  DiskOp op;
  int skip;
};

TEST_F(FilePickerTest, FailedSearchShowsFailedToReadDisk) {
  makeNames(35);
  const SearchFault faults[] = {
      {"first search", DiskOp::FindFirst, 0},
      {"while counting", DiskOp::FindNext, 3},
      {"at the restart after counting", DiskOp::FindFirst, 1},
      {"while filling the second page", DiskOp::FindNext, 35 + 31},
  };
  for (const SearchFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const std::string script = fault.op == DiskOp::FindNext && fault.skip > 35 ? clickItem(31) : "";
    const auto open = test::runScreen({Input::Mouse, kAway}, script, [&] {
      injectDiskFault(fault.op, fault.skip);
      result_ = filePicker("*.POT", kArchiveAttribute);
    });
    ASSERT_EQ(open.status, 3);
    EXPECT_TRUE(test::messageShown("Failed to read disk."));

    const auto run = test::runScreen({Input::Mouse, kAway}, script + "click 320 111\n", [&] {
      injectDiskFault(fault.op, fault.skip);
      result_ = filePicker("*.POT", kArchiveAttribute);
    });
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(result_, "");
  }
}

}  // namespace
}  // namespace clayvane
