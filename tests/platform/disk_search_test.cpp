// Directory search: only names an 8.3 directory can hold, upper-cased, once each, in byte
// order, matched with the wildcard rules; its statuses 0, 18 and failure.
#include <array>

#include "platform/disk_fixture.h"

namespace clayvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> searchAll(std::string_view pattern, std::uint8_t attribute) {
  std::vector<std::string> names;
  SearchRec search;
  for (int status = findFirst(pattern, attribute, search); status == kSearchFound;
       status = findNext(search)) {
    names.push_back(search.name);
  }
  return names;
}

class DiskSearchTest : public DiskTest {
 protected:
  void SetUp() override {
    DiskTest::SetUp();
    for (const char* name :
         {"vase.pot", "VASE.POT", "cup.POT", "a.pot", "Bowl.Pot", "notes.txt", "readme", "x.p",
          "long_name.pot", "my pot.pot", "x.y.pot", ".hidden.pot", "b.potx", "trail.", "a+b.pot",
          ".clayvane-tmp-VASE.POT.abc123"}) {
      writeFile(dir_ / name, "x");
    }
    fs::create_directory(dir_ / "dir.pot");
    fs::create_directory(dir_ / "Sub");
    fs::create_symlink("nowhere.pot", dir_ / "broken.pot");
    fs::create_symlink("cup.POT", dir_ / "linked.pot");
  }
};

TEST_F(DiskSearchTest, ListsOnlyEightDotThreeNamesOnceEachInByteOrder) {
  EXPECT_EQ(searchAll("*.POT", kArchiveAttribute),
            (std::vector<std::string>{"A.POT", "BOWL.POT", "CUP.POT", "LINKED.POT", "VASE.POT"}));
}

TEST_F(DiskSearchTest, MatchesThePatternCaseInsensitively) {
  const std::array<std::pair<const char*, std::vector<std::string>>, 10> cases{{
      {"*.pot", {"A.POT", "BOWL.POT", "CUP.POT", "LINKED.POT", "VASE.POT"}},
      {"?.POT", {"A.POT"}},
      {"????.POT", {"A.POT", "BOWL.POT", "CUP.POT", "VASE.POT"}},  // ? also matches the padding
      {"V*.*", {"VASE.POT"}},
      {"*.*",
       {"A.POT", "BOWL.POT", "CUP.POT", "LINKED.POT", "NOTES.TXT", "README", "VASE.POT", "X.P"}},
      {"*", {"README"}},  // no dot: the extension must be empty
      {"CUP.P?T", {"CUP.POT"}},
      {"*.P*", {"A.POT", "BOWL.POT", "CUP.POT", "LINKED.POT", "VASE.POT", "X.P"}},
      {"BOWL.POT", {"BOWL.POT"}},
      {"BOWLING*.POT", {}},
  }};
  for (const auto& [pattern, names] : cases) {
    EXPECT_EQ(searchAll(pattern, kArchiveAttribute), names) << pattern;
  }
}

TEST_F(DiskSearchTest, DirectoriesOnlyWithTheirAttribute) {
  EXPECT_EQ(searchAll("*.*", 16),
            (std::vector<std::string>{"A.POT", "BOWL.POT", "CUP.POT", "DIR.POT", "LINKED.POT",
                                      "NOTES.TXT", "README", "SUB", "VASE.POT", "X.P"}));
}

TEST_F(DiskSearchTest, SearchesTheDirectoryThePatternNames) {
  writeFile(dir_ / "Sub" / "inner.pot", "x");
  EXPECT_EQ(searchAll("SUB\\*.POT", kArchiveAttribute), std::vector<std::string>{"INNER.POT"});
  EXPECT_EQ(searchAll(dosDir() + "\\sub\\*.pot", kArchiveAttribute),
            std::vector<std::string>{"INNER.POT"});
  // Only the first 79 characters count: here the pattern ends in "*.P".
  std::string padded;
  while (padded.size() < 76) padded += ".\\";
  EXPECT_EQ(searchAll(padded + "*.POT", kArchiveAttribute), std::vector<std::string>{"X.P"});
}

TEST_F(DiskSearchTest, StatusesForNoMatchAndFailures) {
  SearchRec search;
  EXPECT_EQ(findFirst("*.WRL", kArchiveAttribute, search), kSearchNoMoreFiles);
  EXPECT_TRUE(search.matches.empty());
  // An entry that cannot be looked at (a dangling link) is skipped, not taken for a failure.
  fs::create_directory(dir_ / "links");
  fs::create_symlink("nowhere.pot", dir_ / "links" / "gone.pot");
  EXPECT_EQ(findFirst("LINKS\\*.POT", kArchiveAttribute, search), kSearchNoMoreFiles);

  // A directory that does not exist or is a file is a failure, not an empty list.
  for (const char* pattern : {"NODIR\\*.POT", "NOTES.TXT\\*.POT", "D:\\*.POT"}) {
    const int status = findFirst(pattern, kArchiveAttribute, search);
    EXPECT_NE(status, kSearchFound) << pattern;
    EXPECT_NE(status, kSearchNoMoreFiles) << pattern;
  }

  ASSERT_EQ(findFirst("?.POT", kArchiveAttribute, search), kSearchFound);
  EXPECT_EQ(findNext(search), kSearchNoMoreFiles);
  EXPECT_EQ(findNext(search), kSearchNoMoreFiles);

  // The fault seam makes the chosen call fail; the ones after it work again.
  injectDiskFault(DiskOp::FindNext, 1);
  ASSERT_EQ(findFirst("*.POT", kArchiveAttribute, search), kSearchFound);
  EXPECT_EQ(findNext(search), kSearchFound);
  const int failed = findNext(search);
  EXPECT_NE(failed, kSearchFound);
  EXPECT_NE(failed, kSearchNoMoreFiles);
  EXPECT_EQ(findNext(search), kSearchFound);
  injectDiskFault(DiskOp::FindFirst);
  const int firstFailed = findFirst("*.POT", kArchiveAttribute, search);
  EXPECT_NE(firstFailed, kSearchFound);
  EXPECT_NE(firstFailed, kSearchNoMoreFiles);
  EXPECT_EQ(ioResult(), 0) << "a search reports through its status alone";
}

}  // namespace
}  // namespace clayvane::test
