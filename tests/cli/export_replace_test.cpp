// The built clayvane-export replacing files and writing several in one run: a replaced file's
// mode (and, for root, its owner) passes to the new one, a new file has the mode of a plain
// create, and no run writes one file twice, whatever names or links lead to it.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

// The umask of the test while it lives, and so of the tool it runs; the one before afterwards.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskScope() { ::umask(previous_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t previous_;
};

// A umask under which a plain create gives 0644, unlike every mode the cases below keep.
constexpr mode_t kTestUmask = 022;

class ExportReplaceTest : public TempDirTest {
 protected:
  UmaskScope umask_{kTestUmask};
};

// The two ways to a file: the world, and a mesh, which goes through the same writer.
struct Output {
  const char* name;
  std::vector<std::string> args;  // before the inputs
  const char* ending;             // of the default output
};

const Output kOutputs[] = {
    {"world", {}, ".WRL"},
    {"stl", {"--format", "stl"}, ".stl"},
};

// A closed solid with a flat foot, which the mesh formats take without a word.
const Profile kCup = profileOf({{90, 30}, {60, 100}, {40, 200}, {50, 260}});
const Profile kVase = profileOf({{80, 20}, {95, 90}, {55, 180}, {65, 240}});

std::vector<std::string> withArgs(std::vector<std::string> front,
                                  const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

struct stat statusOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// What the tool writes for the input alone into a fresh file (removed again): the bytes to
// expect.
std::string freshOutput(const fs::path& dir, const Output& output, const std::string& input) {
  const fs::path written = dir / (fs::path(input).stem().string() + output.ending);
  const ToolRun run = runExportTool(dir, withArgs(output.args, {input}));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string bytes = readFile(written);
  fs::remove(written);
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

struct AccessCase {
  const char* name;
  mode_t mode;  // of the file replaced
  bool link;    // the output's name is a symbolic link to it
};

// --force gives the new file the mode of the one it replaces: neither the umask's nor anything
// more open. Through a link, the file it names is judged and the link stays.
TEST_F(ExportReplaceTest, ForceKeepsTheModeOfTheFileReplaced) {
  const AccessCase cases[] = {
      {"owner only", 0600, false},
      {"group may read", 0640, false},
      {"group may write, others nothing", 0620, false},
      {"everyone may write", 0666, false},
      {"owner only, through a link", 0600, true},
  };
  writeBytes(dir_ / "cup.pot", encodeShapeFile(kCup));
  fs::create_directory(dir_ / "store");
  for (const Output& output : kOutputs) {
    const std::string expected = freshOutput(dir_, output, "cup.pot");
    const fs::path named = dir_ / (std::string("cup") + output.ending);
    for (const AccessCase& c : cases) {
      SCOPED_TRACE(std::string(output.name) + ", " + c.name);
      fs::remove(named);
      const fs::path replaced = c.link ? dir_ / "store" / named.filename() : named;
      writeFile(replaced, "an older file");
      ASSERT_EQ(::chmod(replaced.c_str(), c.mode), 0);
      if (c.link) fs::create_symlink(fs::path("store") / named.filename(), named);

      const ToolRun run = runExportTool(dir_, withArgs(output.args, {"--force", "cup.pot"}));
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readFile(replaced), expected);
      EXPECT_EQ(statusOf(replaced).st_mode & 07777, c.mode);
      EXPECT_EQ(fs::is_symlink(named), c.link);
    }
    EXPECT_TRUE(temporaryFilesIn(dir_).empty());
    EXPECT_TRUE(temporaryFilesIn(dir_ / "store").empty());
  }
}

// Root gives the new file the owner and group of the one it replaces, not its own.
TEST_F(ExportReplaceTest, ForceAsRootKeepsTheOwnerOfTheFileReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  constexpr uid_t kOwner = 12345;
  constexpr gid_t kGroup = 23456;
  writeBytes(dir_ / "cup.pot", encodeShapeFile(kCup));
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.name);
    const fs::path target = dir_ / (std::string("cup") + output.ending);
    writeFile(target, "someone else's file");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    if (::chown(target.c_str(), kOwner, kGroup) != 0)
      GTEST_SKIP() << "this file system does not take another owner";

    const ToolRun run = runExportTool(dir_, withArgs(output.args, {"--force", "cup.pot"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(readFile(target), "someone else's file");
    const struct stat info = statusOf(target);
    EXPECT_EQ(info.st_uid, kOwner);
    EXPECT_EQ(info.st_gid, kGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

// A file that replaces nothing has the mode a plain create gives under the tool's umask.
TEST_F(ExportReplaceTest, ANewFileHasTheModeOfAPlainCreate) {
  writeBytes(dir_ / "cup.pot", encodeShapeFile(kCup));
  for (const Output& output : kOutputs) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
      SCOPED_TRACE(std::string(output.name) + ", umask " + std::to_string(mask));
      const fs::path target = dir_ / (std::string("cup") + output.ending);
      fs::remove(target);
      const UmaskScope scope(mask);
      const ToolRun run = runExportTool(dir_, withArgs(output.args, {"--force", "cup.pot"}));
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(statusOf(target).st_mode & 07777, 0666 & ~mask);
    }
  }
}

// Two inputs that give one output: the first one's file is written, the second is refused
// with or without --force, and the run goes on to the next input.
TEST_F(ExportReplaceTest, TwoInputsOfOneOutputWriteItOnce) {
  writeBytes(dir_ / "twin.pot", encodeShapeFile(kCup));
  writeBytes(dir_ / "twin.POT", encodeShapeFile(kVase));
  writeBytes(dir_ / "after.pot", encodeShapeFile(kVase));
  for (const Output& output : kOutputs) {
    const std::string expected = freshOutput(dir_, output, "twin.pot");
    const std::string after = freshOutput(dir_, output, "after.pot");
    for (const bool force : {true, false}) {
      SCOPED_TRACE(std::string(output.name) + (force ? ", forced" : ""));
      const std::string twin = std::string("twin") + output.ending;
      fs::remove(dir_ / twin);
      fs::remove(dir_ / (std::string("after") + output.ending));
      std::vector<std::string> args = withArgs(output.args, {"twin.pot", "twin.POT", "after.pot"});
      if (force) args.insert(args.begin(), "--force");

      const ToolRun run = runExportTool(dir_, args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, "twin.POT: " + twin + " was written by this run from twin.pot\n");
      EXPECT_EQ(readFile(dir_ / twin), expected);
      EXPECT_EQ(readFile(dir_ / (std::string("after") + output.ending)), after);
      EXPECT_TRUE(temporaryFilesIn(dir_).empty());
    }
  }
}

// Files are told apart by what they are, not by their names: two names of two files are both
// written, and a link that leads to a file the run wrote is refused like the file's own name.
TEST_F(ExportReplaceTest, WhatWasWrittenIsKnownByTheFileNotTheName) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(kCup));
  writeBytes(dir_ / "b.pot", encodeShapeFile(kVase));
  fs::create_directory(dir_ / "out");
  writeBytes(dir_ / "out" / "link.pot", encodeShapeFile(kVase));
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.name);
    const std::string expectedA = freshOutput(dir_, output, "a.pot");
    const std::string expectedB = freshOutput(dir_, output, "b.pot");
    const fs::path a = dir_ / (std::string("a") + output.ending);
    const fs::path link = dir_ / "out" / (std::string("link") + output.ending);
    fs::create_symlink(fs::path("..") / a.filename(), link);

    const ToolRun run =
        runExportTool(dir_, withArgs(output.args, {"--force", "a.pot", "b.pot", "out/link.pot"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "out/link.pot: out/" + link.filename().string() +
                           " was written by this run from a.pot\n");
    EXPECT_EQ(readFile(a), expectedA);
    EXPECT_EQ(readFile(dir_ / (std::string("b") + output.ending)), expectedB);
    EXPECT_TRUE(fs::is_symlink(link));

    // The same input twice is one output twice.
    const ToolRun again = runExportTool(dir_, withArgs(output.args, {"--force", "b.pot", "b.pot"}));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err,
              "b.pot: b" + std::string(output.ending) + " was written by this run from b.pot\n");
    EXPECT_EQ(readFile(dir_ / (std::string("b") + output.ending)), expectedB);
  }
}

}  // namespace
}  // namespace clayvane::test
