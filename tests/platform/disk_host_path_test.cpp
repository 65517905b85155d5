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
  // Only the first 127 characters count, so the bad tail is never seen.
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
      {longText, 0, work},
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

}  // namespace
}  // namespace clayvane::test
