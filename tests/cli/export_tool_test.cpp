// The built clayvane-export run on shape files: the worlds it writes, its refusals, its
// messages and exit codes, and that no failure harms an older world.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "platform/host/atomic_file.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using ExportToolTest = TempDirTest;

// Copied into the test's own directory before use, so its world is written there and not among the
// fixtures.
const fs::path kVaseFixture = fs::path(CLAYVANE_FIXTURES) / "real48" / "VASE.POT";

TEST_F(ExportToolTest, WritesTheProgramsWorldBesideEachInput) {
  fs::create_directory(dir_ / "pots");
  fs::copy_file(kVaseFixture, dir_ / "pots" / "vase.pot");
  const Profile two = profileOf({{100, 50}, {100, 150}});
  const Profile thirteen = steppedProfile(13);
  writeBytes(dir_ / "pots" / "Cup.Two.pot", encodeShapeFile(two));
  writeBytes(dir_ / "Tall", encodeShapeFile(thirteen));

  // The names cover a plain extension, a base name with two dots and no extension at all, in two
  // directories. Each world must land beside its own input, not in the working directory.
  const ToolRun run = runExportTool(dir_, {"pots/vase.pot", "pots/Cup.Two.pot", "Tall"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const std::string vaseBytes = readFile(kVaseFixture);
  // The span looks into vaseBytes without copying, so that string has to stay alive until decoding
  // is done.
  const auto decodedVase = decodeShapeFile(
      std::span(reinterpret_cast<const std::uint8_t*>(vaseBytes.data()), vaseBytes.size()));
  // The decoded profile is used as the expectation below, which has a meaning only when decoding
  // succeeded.
  ASSERT_TRUE(decodedVase.ok);
  EXPECT_EQ(readFile(dir_ / "pots" / "vase.WRL"), programWorld(decodedVase.profile));
  EXPECT_EQ(readFile(dir_ / "pots" / "Cup.Two.WRL"), programWorld(two));
  EXPECT_EQ(readFile(dir_ / "Tall.WRL"), programWorld(thirteen));
  EXPECT_TRUE(temporaryFilesIn(dir_ / "pots").empty());
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());

  // A new world gets the mode of a plain create.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "Tall.WRL").c_str(), &info), 0);
  // Reading the umask means setting it, hence the two calls above. With a mask of 022 the expected
  // mode is 0644.
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
}

// The two-vertex world, checked against its known lines rather than against our own writer.
TEST_F(ExportToolTest, TwoVertexWorldHasTheKnownLines) {
  writeBytes(dir_ / "w.pot", encodeShapeFile(profileOf({{100, 50}, {100, 150}})));
  const ToolRun run = runExportTool(dir_, {"--stdout", "w.pot"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Checked on the raw text because crlfLines gives the same lines with or without the final CR
  // LF.
  ASSERT_EQ(run.out.substr(run.out.size() - 3), "}\r\n");
  const std::vector<std::string> lines = crlfLines(run.out);
  // An ASSERT, since the fixed indexes below need all 86 lines to exist.
  ASSERT_EQ(lines.size(), 86u);
  EXPECT_EQ(lines[0], "#VRML V1.0 ascii");
  EXPECT_EQ(lines[25], std::string(12, ' ') + " 34.2 50.0 94.0,");
  // Point 16 is the lower vertex at the ninth step, 180 degrees, right opposite the last one. Its
  // x is zero to one decimal and is printed with a minus sign.
  EXPECT_EQ(lines[25 + 16], std::string(12, ' ') + " -0.0 50.0 -100.0,");
  // Point 35, the upper vertex after a full turn, closes the list with its bracket.
  EXPECT_EQ(lines[25 + 35], std::string(12, ' ') + "  0.0 150.0 100.0 ]");
  EXPECT_EQ(lines[63], "  IndexedFaceSet {");
  // Each line joins one step to the next with two triangles, and -1 ends a triangle. The numbers
  // count points from 0.
  EXPECT_EQ(lines[65], std::string(10, ' ') + "0,2,1,-1,1,2,3,-1,");
  // The eighteenth and last of these lines joins points 34 and 35 back to 0 and 1, which closes
  // the surface.
  EXPECT_EQ(lines[82], std::string(10, ' ') + "34,0,35,-1,35,0,1,-1 ]");
  EXPECT_EQ(lines[85], "}");
  EXPECT_FALSE(fs::exists(dir_ / "w.WRL"));  // --stdout writes no file
}

// Over-long files give the world of their first 13 vertices, as loading them does.
TEST_F(ExportToolTest, OverLongFilesUseTheirFirstThirteenVertices) {
  const Profile thirteen = steppedProfile(13);
  // The fourteenth vertex is appended as bytes. That works because the encoded form is nothing but
  // vertices one after another: 156 bytes plus 12 make 168.
  std::vector<std::uint8_t> fourteen = encodeShapeFile(steppedProfile(13));
  const std::vector<std::uint8_t> extra = encodeShapeFile(profileOf({{999, 999}}));
  fourteen.insert(fourteen.end(), extra.begin(), extra.end());
  std::vector<std::uint8_t> strayByte = encodeShapeFile(thirteen);
  // Gives 157 bytes, not a whole number of vertices, yet the file is accepted: what follows the
  // thirteenth vertex is ignored. The same stray byte after twelve vertices is refused in the next
  // test.
  strayByte.push_back(0x7f);
  writeBytes(dir_ / "fourteen.pot", fourteen);
  writeBytes(dir_ / "stray.pot", strayByte);

  const ToolRun run = runExportTool(dir_, {"fourteen.pot", "stray.pot"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(dir_ / "fourteen.WRL"), programWorld(thirteen));
  EXPECT_EQ(readFile(dir_ / "stray.WRL"), programWorld(thirteen));
}

struct RefusedInput {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // Only the part after "name: "; the test adds the name and the line end itself.
  const char* expectedError;  // the whole stderr
};

// Each refusal is one line naming the file, the others are still converted, status 1.
TEST_F(ExportToolTest, RefusesFilesThatMakeNoWorldAndGoesOn) {
  // Three vertices make 36 bytes. The first 18 are one and a half vertices and the first 30 two
  // and a half, so the second cut is refused although it holds the two whole vertices a world
  // needs.
  const std::vector<std::uint8_t> vase = encodeShapeFile(steppedProfile(3));
  std::vector<std::uint8_t> twelveAndStray = encodeShapeFile(steppedProfile(12));
  // 12 times 12 bytes plus one is the 145 of the message.
  twelveAndStray.push_back(1);
  const std::vector<RefusedInput> cases = {
      {"short.pot", {vase.begin(), vase.begin() + 18}, "18 bytes do not make whole vertices"},
      {"odd.pot", {vase.begin(), vase.begin() + 30}, "30 bytes do not make whole vertices"},
      {"twelve.pot", twelveAndStray, "145 bytes do not make whole vertices"},
      {"one.pot", encodeShapeFile(steppedProfile(1)),
       "at least 2 vertices are needed to make a world, the file holds 1"},
      {"empty.pot", {}, "empty file"},
  };
  std::vector<std::string> args;
  std::vector<std::string> goods;
  // Collected in the order of the arguments, so comparing the whole of stderr also checks the
  // order of the lines and that the good files add none.
  std::string expectedErr;
  for (const RefusedInput& c : cases) {
    writeBytes(dir_ / c.name, c.bytes);
    args.push_back(c.name);
    // The size is read before the push, so the names run good0, good1 and so on.
    goods.push_back("good" + std::to_string(goods.size()));
    writeBytes(dir_ / (goods.back() + ".pot"), vase);
    args.push_back(goods.back() + ".pot");  // a good file after each bad one
    expectedErr += std::string(c.name) + ": " + c.expectedError + "\n";
  }

  const ToolRun run = runExportTool(dir_, args);
  // One refused input is enough for status 1, however many others were converted.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, expectedErr);
  for (const RefusedInput& c : cases)
    EXPECT_FALSE(fs::exists(dir_ / (fs::path(c.name).stem().string() + ".WRL"))) << c.name;
  for (const std::string& good : goods)
    EXPECT_EQ(readFile(dir_ / (good + ".WRL")), programWorld(steppedProfile(3))) << good;
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

TEST_F(ExportToolTest, UnreadableInputsAreReported) {
  fs::create_directory(dir_ / "folder.pot");
  // An absent file, a directory and a name with a line break. The break is shown as a question
  // mark, which keeps a message to one line.
  const ToolRun run = runExportTool(dir_, {"missing.pot", "folder.pot", "two\nlines.pot"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "missing.pot: cannot open: No such file or directory\n"
            "folder.pot: not a regular file (a directory)\n"
            "two?lines.pot: cannot open: No such file or directory\n");  // still one line
  EXPECT_FALSE(fs::exists(dir_ / "missing.WRL"));
  EXPECT_FALSE(fs::exists(dir_ / "folder.WRL"));
}

// A run removes, beside each world it writes, the temporary files of writers that no longer run
// once they are over ten minutes old; a younger one, and one in another folder, stay.
TEST_F(ExportToolTest, StaleTemporaryFilesBesideTheWorldAreRemoved) {
  // A child that ends at once yields a process number that belongs to no running writer.
  const pid_t gone = ::fork();
  // _exit skips the exit handlers and buffered output that the child has inherited from the test
  // program.
  if (gone == 0) ::_exit(0);
  int status = 0;
  ::waitpid(gone, &status, 0);
  fs::create_directories(dir_ / "out");
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(4)));
  // The writer's process number is part of a temporary file's name, followed by the world's name
  // and a unique ending. These planted names must keep that form to be taken for leftovers.
  const std::string stem = std::string(kTemporaryPrefix) + std::to_string(gone) + "-vase.WRL.";
  const auto plant = [&stem](const fs::path& folder, const char* unique, std::time_t age) {
    const fs::path path = folder / (stem + unique);
    writeFile(path, "half a world");
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // Moves the file's time back from now by the wanted age in seconds.
    times[0].tv_sec -= age;
    // Access and modification time are set alike.
    times[1] = times[0];
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path.filename().string();
  };
  // One file is a minute past the limit and one a minute short of it, so the time the run itself
  // takes does not carry the young one over.
  const std::string stale = plant(dir_ / "out", "aaaaaaaa", kStaleTemporarySeconds + 60);
  const std::string young = plant(dir_ / "out", "bbbbbbbb", kStaleTemporarySeconds - 60);
  const std::string elsewhere = plant(dir_, "cccccccc", kStaleTemporarySeconds + 60);

  // The output goes to out, so only that folder is cleared; the equally old file beside the input
  // stays.
  const ToolRun run = runExportTool(dir_, {"-o", "out/vase.WRL", "vase.pot"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(temporaryFilesIn(dir_ / "out"), std::vector<std::string>{young});
  EXPECT_EQ(temporaryFilesIn(dir_), std::vector<std::string>{elsewhere});
  EXPECT_FALSE(fs::exists(dir_ / "out" / stale));
}

TEST_F(ExportToolTest, KeepsAnExistingWorldUnlessForced) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(4)));
  writeFile(dir_ / "vase.WRL", "older world\r\n");

  // Without --force the existing world is a failure of that input, and the message names the
  // option that would replace it.
  const ToolRun kept = runExportTool(dir_, {"vase.pot"});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_EQ(kept.err, "vase.pot: vase.WRL already exists (--force replaces it)\n");
  EXPECT_EQ(readFile(dir_ / "vase.WRL"), "older world\r\n");

  const ToolRun forced = runExportTool(dir_, {"--force", "vase.pot"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(readFile(dir_ / "vase.WRL"), programWorld(steppedProfile(4)));

  // -o follows the same rule.
  writeFile(dir_ / "other.wrl", "keep me");
  const ToolRun keptOut = runExportTool(dir_, {"-o", "other.wrl", "vase.pot"});
  EXPECT_EQ(keptOut.exitCode, 1);
  EXPECT_EQ(readFile(dir_ / "other.wrl"), "keep me");
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

TEST_F(ExportToolTest, ReadOnlyWorldIsNotReplacedEvenWhenForced) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(4)));
  writeFile(dir_ / "vase.WRL", "read-only world");
  // Leaves mode 0440. The directory stays writable, and a rename asks only for that, so the
  // refusal has to come from the file's own mode.
  fs::permissions(dir_ / "vase.WRL", fs::perms::owner_read | fs::perms::group_read);

  const ToolRun run = runExportTool(dir_, {"--force", "vase.pot"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vase.pot: vase.WRL is read-only\n");
  EXPECT_EQ(readFile(dir_ / "vase.WRL"), "read-only world");
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "vase.WRL").c_str(), &info), 0);
  // The refused run must not have changed the mode on the way either.
  EXPECT_EQ(info.st_mode & 0777, 0440u);
}

TEST_F(ExportToolTest, ReportsAPlaceThatCannotBeWritten) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(4)));
  writeFile(dir_ / "plain", "a regular file");

  // A regular file stands where the path needs a directory, so the system's own reason ends the
  // message.
  const ToolRun run = runExportTool(dir_, {"-o", "plain/vase.WRL", "vase.pot"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vase.pot: cannot create a file beside plain/vase.WRL: Not a directory\n");
  EXPECT_EQ(readFile(dir_ / "plain"), "a regular file");

  fs::create_directory(dir_ / "locked");
  // Readable and searchable but not writable: the folder can be looked into, while no temporary
  // file can be made there.
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const ToolRun locked = runExportTool(dir_, {"-o", "locked/vase.WRL", "vase.pot"});
  EXPECT_EQ(locked.exitCode, 1);
  EXPECT_EQ(locked.err, "vase.pot: cannot write in locked: the directory is read-only\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "locked"));
}

// A write that fails partway (the file-size limit is reached) leaves the older world as it was,
// makes no world where there was none, and leaves no temporary file; the next file is tried.
TEST_F(ExportToolTest, FailureMidwayKeepsTheOlderWorld) {
  writeBytes(dir_ / "big.pot", encodeShapeFile(steppedProfile(13)));
  writeBytes(dir_ / "fresh.pot", encodeShapeFile(steppedProfile(13)));
  writeBytes(dir_ / "small.pot", encodeShapeFile(steppedProfile(2)));
  const std::string older = "#VRML V1.0 ascii\r\n# an older world\r\n";
  writeFile(dir_ / "big.WRL", older);

  constexpr long long kLimit = 4000;
  // These two check the premise: the world of 2 vertices fits under the limit and that of 13 does
  // not. Should the format's size change, they fail here rather than in the results below.
  ASSERT_LT(programWorld(steppedProfile(2)).size(), static_cast<std::size_t>(kLimit));
  ASSERT_GT(programWorld(steppedProfile(13)).size(), static_cast<std::size_t>(kLimit));
  // Only the first limit is set; standard output keeps its default and is captured.
  const ToolRun run =
      runExportTool(dir_, {"--force", "big.pot", "fresh.pot", "small.pot"}, ToolLimits{kLimit});
  // With SIGXFSZ ignored, reaching the limit makes the write fail with "File too large" instead of
  // killing the tool, so its own handling of the error is what runs.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "big.pot: cannot write big.WRL: File too large\n"
            "fresh.pot: cannot write fresh.WRL: File too large\n");
  EXPECT_EQ(readFile(dir_ / "big.WRL"), older);
  EXPECT_FALSE(fs::exists(dir_ / "fresh.WRL"));
  // The small world comes last and shows that the two failures did not end the run.
  EXPECT_EQ(readFile(dir_ / "small.WRL"), programWorld(steppedProfile(2)));
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

TEST_F(ExportToolTest, OutputOptionsAndSync) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(5)));
  fs::create_directory(dir_ / "out");
  // For --sync the test sees only that the run succeeds and the bytes are the same.
  const ToolRun run = runExportTool(dir_, {"--sync", "-o", "out/world.wrl", "vase.pot"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(dir_ / "out" / "world.wrl"), programWorld(steppedProfile(5)));
  // With -o the default name beside the input is not written as well.
  EXPECT_FALSE(fs::exists(dir_ / "vase.WRL"));

  // After "--" a name that starts with a dash is a file.
  writeBytes(dir_ / "-dash.pot", encodeShapeFile(steppedProfile(2)));
  const ToolRun dashed = runExportTool(dir_, {"--", "-dash.pot"});
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(readFile(dir_ / "-dash.WRL"), programWorld(steppedProfile(2)));
}

TEST_F(ExportToolTest, BadUsageWritesNothingAndExitsTwo) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(steppedProfile(3)));
  writeBytes(dir_ / "b.pot", encodeShapeFile(steppedProfile(3)));
  // Each line breaks one rule of the command line, with input files that exist where they are
  // named, so the refusal cannot be put down to an unreadable file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--force"},
      {"-o", "x.wrl", "a.pot", "b.pot"},
      {"--stdout", "a.pot", "b.pot"},
      {"-o", "x.wrl", "--stdout", "a.pot"},
      {"--frobnicate", "a.pot"},
      {"a.pot", "-o"},
      {"-o", "x.wrl", "-o", "y.wrl", "a.pot"},
  };
  for (const auto& args : cases) {
    const ToolRun run = runExportTool(dir_, args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    // Status 2 is for a wrong command line; an input that fails gives 1.
    EXPECT_EQ(run.exitCode, 2) << shown;
    // Only the pointer to the help is looked for here; the exact reasons are covered by the
    // parser's own tests.
    EXPECT_NE(run.err.find("clayvane-export --help"), std::string::npos) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
  EXPECT_FALSE(fs::exists(dir_ / "a.WRL"));
  EXPECT_FALSE(fs::exists(dir_ / "x.wrl"));

  const ToolRun help = runExportTool(dir_, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Found at position 0, so the usage line must come first. Help is a success: it goes to standard
  // output and leaves standard error empty.
  EXPECT_EQ(help.out.rfind(
                "Usage: clayvane-export [--format wrl|stl|obj|glb] [--aspect screen|square]", 0),
            0u);
  // Every option is described on a line of its own.
  for (const char* option : {"--format F", "--segments N", "--scale S", "--ascii", "--info",
                             "-o OUT", "--stdout", "--force", "--sync", "--help"})
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  EXPECT_EQ(help.err, "");
}

// A solid's warnings come after its file is written (or its line printed), one line each on
// standard error naming the input; they leave the status alone, --quiet drops them, and a file
// that fails has only its failure reported.
TEST_F(ExportToolTest, WarningsFollowTheFileTheyAreAbout) {
  // The profile starts and ends on the axis, at x 0, so the solid rests on its lowest point, at
  // height 40. The cup starts at x 90 instead, which gives it a flat foot and no warning.
  const std::vector<std::uint8_t> pointed =
      encodeShapeFile(profileOf({{0, 40}, {60, 80}, {90, 200}, {0, 260}}));
  writeBytes(dir_ / "pointed.pot", pointed);
  // The tab in the name must reach the file system unchanged but be shown as a question mark in
  // the warning.
  writeBytes(dir_ / "tab\tbed.pot", pointed);
  writeBytes(dir_ / "cup.pot", encodeShapeFile(profileOf({{90, 30}, {60, 100}, {40, 200}})));
  const std::string warning = ": stands on a point or an edge: a printer cannot start it\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  // In order: the first makes pointed.stl, which the later ones find.
  const Case cases[] = {
      {"written", {"--format", "stl", "pointed.pot", "cup.pot"}, 0, "pointed.pot" + warning},
      {"kept",
       {"--format", "stl", "pointed.pot"},
       1,
       "pointed.pot: pointed.stl already exists (--force replaces it)\n"},
      {"quiet", {"--quiet", "--force", "--format", "stl", "pointed.pot"}, 0, ""},
      {"info", {"--info", "pointed.pot"}, 0, "pointed.pot" + warning},
      {"quiet info", {"--quiet", "--info", "pointed.pot"}, 0, ""},
      {"standard output",
       {"--format", "stl", "--ascii", "--stdout", "tab\tbed.pot"},
       0,
       "tab?bed.pot" + warning},
  };
  std::string stl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = runExportTool(dir_, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    // Taken after the first run, the one that creates the file.
    if (stl.empty()) stl = readFile(dir_ / "pointed.stl");
    // Later runs must leave the same bytes: the forced one writes them anew, and the others do not
    // write this file.
    EXPECT_EQ(readFile(dir_ / "pointed.stl"), stl);
  }
  // Without this, a file that stayed empty would pass the comparisons in the loop.
  EXPECT_FALSE(stl.empty());
  // The first run went on to the cup after warning about the input before it.
  EXPECT_TRUE(fs::exists(dir_ / "cup.stl"));
}

}  // namespace
}  // namespace clayvane::test
