// DOS names on the host: case-insensitive resolution of every component, C:\ paths, the one
// drive, the current directory as a C: path and changing it.
#include <array>

#include "platform/disk_fixture.h"

namespace clayvane::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DiskTest, NamesResolveToExactOrFirstCaseInsensitiveMatch) {
  fs::create_directories(dir_ / "sub" / "Inner");
  for (const char* name : {"vase.pot", "Cup.pot", "cup.pot", "EXACT.POT", "exact.pot"}) {
    writeFile(dir_ / name, "x");
  }
  writeFile(dir_ / "sub" / "Inner" / "a.pot", "x");
  const std::string absolute = dosDir() + "\\SUB\\INNER\\A.POT";

  const std::array<std::pair<std::string, std::string>, 14> cases{{
      {"VASE.POT", "vase.pot"},
      {"vase.pot", "vase.pot"},
      {"CUP.POT", "Cup.pot"},  // 'C' sorts before 'c'
      {"EXACT.POT", "EXACT.POT"},
      {"exact.pot", "exact.pot"},
      {"Exact.Pot", "EXACT.POT"},
      {"SUB\\INNER\\A.POT", "sub/Inner/a.pot"},
      {"sub/inner/A.POT", "sub/Inner/a.pot"},
      {"SUB\\\\INNER\\", "sub/Inner"},
      {"C:VASE.POT", "vase.pot"},
      {"NEW.POT", "NEW.POT"},
      {"NODIR\\VASE.POT", "NODIR/VASE.POT"},
      {"D:\\VASE.POT", "D:\\VASE.POT"},
      {absolute, (dir_ / "sub/Inner/a.pot").string()},
  }};
  for (const auto& [name, host] : cases) EXPECT_EQ(resolveHostPath(name), host) << name;
  EXPECT_EQ(resolveHostPath("C:\\"), "/");
  EXPECT_EQ(ioResult(), 0);
}

TEST_F(DiskTest, OpenAndCreateUseTheCaseInsensitiveMatch) {
  writeFile(dir_ / "vase.pot", "abcdef");
  RecordFile in;
  resetRecords(in, "VASE.POT", 6);
  std::array<std::uint8_t, 6> record{};
  readRecord(in, record);
  closeRecords(in);
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(std::string(record.begin(), record.end()), "abcdef");

  // Creating the upper-case name replaces the existing file instead of adding a second one.
  RecordFile out;
  rewriteRecords(out, "VASE.POT", 6);
  const std::array<std::uint8_t, 6> bytes{'g', 'h', 'i', 'j', 'k', 'l'};
  writeRecord(out, bytes);
  closeRecords(out);
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(listing(), std::vector<std::string>{"vase.pot"});
  EXPECT_EQ(readFile(dir_ / "vase.pot"), "ghijkl");

  // A C:\ path reaches the same file.
  TextFile text;
  rewriteText(text, dosDir() + "\\Vase.POT");
  writeText(text, "via C:");
  closeText(text);
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(readFile(dir_ / "vase.pot"), "via C:");
}

TEST_F(DiskTest, OtherDrivesDoNotExist) {
  TextFile text;
  rewriteText(text, "D:OUT.TXT");
  EXPECT_EQ(ioResult(), kErrInvalidDrive);
  RecordFile records;
  resetRecords(records, "a:\\OUT.TXT", 6);
  EXPECT_EQ(ioResult(), kErrInvalidDrive);
  SearchRec search;
  EXPECT_NE(findFirst("B:\\*.*", kArchiveAttribute, search), kSearchFound);
  EXPECT_TRUE(listing().empty());
}

TEST_F(DiskTest, CurrentDirectoryReadsAsUpperCasedCPath) {
  fs::create_directory(dir_ / "Pots");
  ASSERT_EQ(::chdir((dir_ / "Pots").c_str()), 0);
  setIoError(kErrAccessDenied);
  EXPECT_EQ(getDir(0), dosDir() + "\\POTS");
  EXPECT_EQ(getDir(3), dosDir() + "\\POTS");
  EXPECT_EQ(getDir(1), "A:\\");
  EXPECT_EQ(ioResult(), kErrAccessDenied) << "reading the directory must leave the indicator";
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(getDir(0), "C:\\");
}

TEST_F(DiskTest, ChangeDirectoryFollowsTheDriveRules) {
  fs::create_directories(dir_ / "Work" / "Deep");
  writeFile(dir_ / "plain.txt", "x");
  const fs::path work = dir_ / "Work";
  std::string lowerDir = dosDir();
  for (char& c : lowerDir) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The whole text counts: the bad tail past the 127th character is seen.
  const std::string longText = "WORK" + std::string(123, '\\') + "NOPE";

  struct Case {
    std::string text;
    int code;
    fs::path cwd;
  };
  const std::vector<Case> cases{
      {"WORK", 0, work},
      {"work\\DEEP", 0, work / "Deep"},
      {"work/deep", 0, work / "Deep"},
      {dosDir() + "\\WORK", 0, work},
      {lowerDir + "\\work", 0, work},
      {"C:WORK", 0, work},
      {"..", 0, dir_.parent_path()},
      {"\\", 0, "/"},
      {"C:\\", 0, "/"},
      {longText, kErrPathNotFound, dir_},
      {"C:", 0, dir_},
      {"c:", 0, dir_},
      {"", 0, dir_},
      {"D:", kErrInvalidDrive, dir_},
      {"a:\\WORK", kErrInvalidDrive, dir_},
      {"NOPE", kErrPathNotFound, dir_},
      {"WORK\\NOPE", kErrPathNotFound, dir_},
      {"PLAIN.TXT", kErrPathNotFound, dir_},
      {"PLAIN.TXT\\X", kErrPathNotFound, dir_},
      {std::string("WORK\0X", 6), kErrPathNotFound, dir_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    chDir(c.text);
    EXPECT_EQ(ioResult(), c.code);
    EXPECT_EQ(fs::current_path(), fs::canonical(c.cwd));
  }
}

// A host path as the disk services write it.
std::string dosText(const fs::path& path) {
  std::string text = "C:";
  for (char c : path.string()) text += c == '/' ? '\\' : upCase(c);
  return text;
}

// Makes nested folders below base until their C: path, which starts as baseText, is exactly
// length characters long; returns the deepest one.
fs::path folderWithTextLength(fs::path base, std::size_t baseText, std::size_t length) {
  std::size_t left = length - baseText;
  char letter = 'A';
  while (left > 0) {
    std::size_t name = left - 1 <= 30 ? left - 1 : (left - 31 >= 2 ? 30 : 20);
    base /= std::string(name, letter++);
    left -= name + 1;
  }
  fs::create_directories(base);
  return base;
}

// From a deep working directory: a text longer than 127 characters whose first 127 name an
// existing folder still changes where the whole text names, up to 255 characters; a longer
// text fails and changes nothing.
TEST_F(DiskTest, ChangeDirectoryUsesTheWholeText) {
  const fs::path cut = folderWithTextLength(dir_, dosDir().size(), 127);
  const std::string cutText = dosText(cut);
  ASSERT_EQ(cutText.size(), 127U);
  fs::create_directory(cut / "Leaf");
  const fs::path full = folderWithTextLength(cut / "Leaf", 132, 255);
  const std::string fullText = dosText(full);
  ASSERT_EQ(fullText.size(), 255U);
  // 255 characters in 256 bytes: the last folder's name ends in an e with an acute accent.
  const fs::path accent = cut / "Leaf" / (std::string(121, 'x') + "\xC3\xA9");
  fs::create_directory(accent);
  const std::string accentText = cutText + "\\LEAF\\" + std::string(121, 'X') + "\xC3\xA9";
  ASSERT_EQ(accentText.size(), 256U);

  struct Case {
    std::string text;
    int code;
    fs::path cwd;
  };
  const std::vector<Case> cases{
      {cutText + "\\LEAF", 0, cut / "Leaf"},
      {cutText + "\\LEAF\\NOPE", kErrPathNotFound, dir_},
      {fullText, 0, full},
      {accentText, 0, accent},
      {fullText + "\\", kErrPathNotFound, dir_},  // 256 characters, naming the same folder
      {"C:" + std::string(300, '\\'), kErrPathNotFound, dir_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    chDir(c.text);
    EXPECT_EQ(ioResult(), c.code);
    EXPECT_EQ(fs::current_path(), fs::canonical(c.cwd));
  }
}

// A working directory whose C: path fits in 255 characters reads whole, counted in characters;
// a deeper one reads as empty rather than as a cut path that names an ancestor.
TEST_F(DiskTest, CurrentDirectoryIsWholeOrEmpty) {
  const fs::path fits = folderWithTextLength(dir_, dosDir().size(), 253);
  const fs::path accent = fits / "\xC3\xA9";  // 255 characters, 256 bytes
  const fs::path deeper = fits / "AB";        // 256 characters
  fs::create_directory(accent);
  fs::create_directory(deeper);
  ASSERT_EQ(::chdir(accent.c_str()), 0);
  EXPECT_EQ(getDir(0), dosText(accent));
  ASSERT_EQ(::chdir(deeper.c_str()), 0);
  EXPECT_EQ(getDir(0), "");
  EXPECT_EQ(ioResult(), 0);
  ASSERT_EQ(::chdir(fits.c_str()), 0);
  EXPECT_EQ(getDir(0), dosText(fits));
}

}  // namespace
}  // namespace clayvane::test
