// The I/O error indicator: set by the first failure, read once and thereby cleared, text
// output skipped while it is set, and files that failed to open setting it again.
#include <array>
#include <cctype>
#include <functional>
#include <optional>

#include "platform/disk_fixture.h"

namespace clayvane::test {
namespace {

// Runs short sequences of disk calls and compares the indicator codes read along the way with an
// expected list, then checks what is left in the directory. Because ioResult both returns and
// clears the code, the place where a sequence reads it decides how the following writes and closes
// behave. The fixture resets the indicator, the faults and the directory around each case, so
// cases do not affect one another. A separate plain test covers upCase.
struct IndicatorCase {
  const char* name;
  std::function<std::vector<int>()> run;  // the indicator readings taken along the way
  std::vector<int> readings;
  std::optional<std::string> outFile;  // OUT.TXT afterwards; nullopt when it must not exist
};

// The lambdas are only stored here; they run in the test body, once SetUp has made the directory.
std::vector<IndicatorCase> indicatorCases() {
  return {
      {"reading clears it",
       [] {
         setIoError(kErrAccessDenied);
         // Braced elements are evaluated left to right, so the first call takes the code and the
         // second shows that it was cleared.
         return std::vector{ioResult(), ioResult()};
       },
       {kErrAccessDenied, 0},
       std::nullopt},
      {"the first failure is kept",
       [] {
         setIoError(kErrFileNotFound);
         setIoError(kErrDiskWrite);
         return std::vector{ioResult(), ioResult()};
       },
       {kErrFileNotFound, 0},
       std::nullopt},
      {"a clean sequence leaves it clear",
       [] {
         TextFile f;
         rewriteText(f, "OUT.TXT");
         writeText(f, "ab");
         writeLine(f, "c");
         closeText(f);
         return std::vector{ioResult()};
       },
       {0},
       "abc\r\n"},
      {"a failed create makes write and close set it again",
       [] {
         TextFile f;
         rewriteText(f, "NODIR\\OUT.TXT");
         std::vector codes{ioResult()};
         writeLine(f, "a");
         codes.push_back(ioResult());
         closeText(f);
         codes.push_back(ioResult());
         return codes;
       },
       {kErrPathNotFound, kErrFileNotOpen, kErrFileNotOpen},
       std::nullopt},
      {"a failed open makes read, end test and close set it again",
       [] {
         RecordFile f;
         resetRecords(f, "MISSING.POT", 6);
         std::vector codes{ioResult()};
         std::array<std::uint8_t, 6> record{};
         readRecord(f, record);
         codes.push_back(ioResult());
         // The end test must return true on a file that is not open and also set the code; -1
         // takes the reading's place if it returns false.
         codes.push_back(eofRecords(f) ? ioResult() : -1);
         writeRecord(f, record);
         codes.push_back(ioResult());
         closeRecords(f);
         codes.push_back(ioResult());
         return codes;
       },
       {kErrFileNotFound, kErrFileNotOpen, kErrFileNotOpen, kErrFileNotOpen, kErrFileNotOpen},
       std::nullopt},
      {"a file never opened or already closed is not open",
       [] {
         TextFile never;
         writeText(never, "x");
         std::vector codes{ioResult()};
         TextFile f;
         rewriteText(f, "OUT.TXT");
         closeText(f);
         codes.push_back(ioResult());
         // The second close reports kErrFileNotOpen but must leave the finished OUT.TXT in place.
         closeText(f);
         codes.push_back(ioResult());
         return codes;
       },
       {kErrFileNotOpen, 0, kErrFileNotOpen},
       ""},
      {"text output is skipped while it is set and resumes once read",
       [] {
         TextFile f;
         rewriteText(f, "OUT.TXT");
         writeLine(f, "A");
         setIoError(kErrAccessDenied);
         writeLine(f, "B");
         writeText(f, "B");
         // Both B writes were skipped and their text is lost. This reading clears the indicator,
         // so C is written and the close keeps the file.
         std::vector codes{ioResult()};
         writeLine(f, "C");
         closeText(f);
         codes.push_back(ioResult());
         return codes;
       },
       {kErrAccessDenied, 0},
       "A\r\nC\r\n"},
      {"a close while it is set discards the file",
       [] {
         TextFile f;
         rewriteText(f, "OUT.TXT");
         writeLine(f, "A");
         setIoError(kErrAccessDenied);
         // The indicator is still set here, so the close drops OUT.TXT. It adds no code of its
         // own: the readings are kErrAccessDenied, then 0.
         closeText(f);
         return std::vector{ioResult(), ioResult()};
       },
       {kErrAccessDenied, 0},
       std::nullopt},
      {"a failed write still discards the file when its code was read before the close",
       [] {
         TextFile f;
         rewriteText(f, "OUT.TXT");
         injectDiskFault(DiskOp::Write, 1);
         writeLine(f, "A");
         writeLine(f, "B");
         // Clears the indicator but not the failure held by the file: a later call sets
         // kErrDiskWrite again and OUT.TXT never appears.
         std::vector codes{ioResult()};
         writeLine(f, "C");
         closeText(f);
         codes.push_back(ioResult());
         return codes;
       },
       {kErrDiskWrite, kErrDiskWrite},
       std::nullopt},
  };
}

class IndicatorTest : public DiskTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorTest, FollowsTheSequence) {
  const IndicatorCase& c = GetParam();
  EXPECT_EQ(c.run(), c.readings);
  EXPECT_EQ(ioResult(), 0) << "a reading was left in the indicator";
  const auto out = dir_ / "OUT.TXT";
  if (c.outFile) {
    EXPECT_EQ(readFile(out), *c.outFile);
  } else {
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_EQ(listing().size(), c.outFile ? 1U : 0U) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Disk, IndicatorTest, ::testing::ValuesIn(indicatorCases()),
                         [](const auto& paramInfo) {
                           std::string name = paramInfo.param.name;
                           for (char& ch : name) {
                             // Test names may hold only letters, digits and underscores, and must
                             // stay distinct after the change: "reading clears it" becomes
                             // "reading_clears_it". The cast keeps isalnum defined for negative
                             // char values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(DiskCharacters, UpCaseChangesOnlyLowerCaseLetters) {
  // The backquote and the brace are the characters just before 'a' and just after 'z', so they
  // catch a range that is off by one. 0xE9 lies outside ASCII and must come back unchanged.
  const std::array<std::pair<char, char>, 8> cases{
      {{'a', 'A'},
       {'z', 'Z'},
       {'m', 'M'},
       {'A', 'A'},
       {'0', '0'},
       {'`', '`'},
       {'{', '{'},
       {static_cast<char>(0xE9), static_cast<char>(0xE9)}}};
  for (const auto& [in, out] : cases) EXPECT_EQ(upCase(in), out) << static_cast<int>(in);
}

}  // namespace
}  // namespace clayvane::test
