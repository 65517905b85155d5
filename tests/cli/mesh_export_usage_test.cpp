// The built clayvane-export's mesh command line: formats picked by option or output name, the
// default names, refusals and usage errors that write nothing, binary files and terminals,
// and --info.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshExportToolTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

// The tolerance scales with the expected value: 1e-9 of 384772.66 allows about 0.00038 either way.
// Taking the absolute value keeps it positive for a negative expectation, and an expected 0 leaves
// no tolerance at all.
void expectNear(double actual, double expected, double relative, const std::string& what) {
  EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

// The cases share one directory and the checks after the loop read files the cases wrote, so the
// loop has to come first and the names in the table must stay distinct.
TEST_F(MeshExportToolTest, FormatFromTheOptionOrTheOutputNameAndDefaultNames) {
  writeBytes(dir_ / "cup.v1.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  struct NameCase {
    std::vector<std::string> args;
    const char* written;
    const char* starts;  // the file's first bytes
  };
  // An explicit --format beats the output name, so d.stl holds a world and e.wrl an STL. Without
  // it only the last extension counts, in either letter case: a.Obj gives OBJ, but c.stl.txt ends
  // in .txt and falls back to a world. A default name replaces only the final .pot, which keeps
  // the inner dot of cup.v1.
  const NameCase cases[] = {
      {{"--format", "stl", "cup.v1.pot"}, "cup.v1.stl", "Binary STL"},
      {{"--format", "obj", "cup.v1.pot"}, "cup.v1.obj", "# CLAYVANE"},
      {{"--format", "glb", "cup.v1.pot"}, "cup.v1.glb", "glTF"},
      {{"cup.v1.pot"}, "cup.v1.WRL", "#VRML V1.0 ascii"},
      {{"-o", "a.Obj", "cup.v1.pot"}, "a.Obj", "# CLAYVANE"},
      {{"-o", "b.GLB", "cup.v1.pot"}, "b.GLB", "glTF"},
      {{"-o", "c.stl.txt", "cup.v1.pot"}, "c.stl.txt", "#VRML V1.0 ascii"},
      {{"-o", "d.stl", "--format", "wrl", "cup.v1.pot"}, "d.stl", "#VRML V1.0 ascii"},
      {{"-o", "e.wrl", "--format", "stl", "--ascii", "cup.v1.pot"}, "e.wrl", "solid e\n"},
  };
  for (const NameCase& c : cases) {
    const ToolRun run = runExportTool(dir_, c.args);
    ASSERT_EQ(run.exitCode, 0) << c.written << ": " << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that doesn't scan the whole file.
    EXPECT_EQ(readFile(dir_ / c.written).rfind(c.starts, 0), 0u) << c.written;
  }
  // The WRL is the program's world, byte for byte, with or without --format wrl.
  EXPECT_EQ(readFile(dir_ / "cup.v1.WRL"), programWorld(profileFrom({{100, 50}, {100, 150}})));
  EXPECT_EQ(readFile(dir_ / "d.stl"), readFile(dir_ / "cup.v1.WRL"));
  // The object is named after the file written; to --stdout, after the input.
  EXPECT_NE(readFile(dir_ / "a.Obj").find("\no a\n"), std::string::npos);
  const ToolRun out = runExportTool(dir_, {"--format", "obj", "--stdout", "cup.v1.pot"});
  EXPECT_NE(out.out.find("\no cup.v1\n"), std::string::npos);
  // An existing file is kept without --force, as for worlds.
  const ToolRun again = runExportTool(dir_, {"--format", "stl", "cup.v1.pot"});
  // The first case of the table already wrote cup.v1.stl. Keeping it is a refusal with status 1,
  // whereas a wrong command line gives 2.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "cup.v1.pot: cup.v1.stl already exists (--force replaces it)\n");
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

TEST_F(MeshExportToolTest, RefusalsNameTheFileAndWriteNothing) {
  struct RefusalCase {
    const char* file;
    Points points;
    std::vector<std::string> options;
    const char* reason;
  };
  // Vertices are counted from 1 in the messages, so the -5 in left.pot is vertex 2. In cross.pot
  // the edge from (80, 40) to (20, 120) cuts the first edge near (56.8, 71). In touch.pot the
  // outline comes back to its starting point on the axis. In huge.pot 100 times 1e40 is 1e42,
  // beyond the largest 32-bit float, about 3.4e38.
  const RefusalCase cases[] = {
      {"one.pot", {{50, 50}, {50, 50}}, {}, "the profile has fewer than 2 distinct points"},
      {"axis.pot", {{0, 50}, {0, 150}}, {}, "no point of the profile lies off the axis"},
      {"left.pot", {{50, 50}, {-5, 100}, {50, 150}}, {}, "vertex 2 lies left of the axis (x = -5)"},
      {"flat.pot",
       {{0, 100}, {80, 100}},
       {},
       "the first part of the solid is flat: its outline has no area"},
      {"cross.pot",
       {{0, 0}, {80, 100}, {80, 40}, {20, 120}, {0, 130}},
       {},
       "the outline of the first part crosses or touches itself"},
      {"touch.pot",
       {{0, 100}, {50, 50}, {50, 150}, {0, 100}},
       {},
       "the outline of the first part crosses or touches itself"},
      {"huge.pot",
       {{100, 50}, {100, 150}},
       {"--scale", "1e40"},
       "vertex 1 does not fit the file's 32-bit floats after scaling"},
  };
  for (const RefusalCase& c : cases) {
    writeBytes(dir_ / c.file, encodeShapeFile(profileFrom(c.points)));
    for (const char* format : {"stl", "glb", "obj"}) {
      if (std::string(format) == "obj" && !c.options.empty()) continue;  // doubles hold 1e42
      SCOPED_TRACE(std::string(c.file) + " " + format);
      const fs::path target = dir_ / (std::string("old.") + format);
      // The target is written anew for each run, and --force permits replacing it, so finding the
      // old text afterwards shows that the refusal itself left the file alone.
      writeFile(target, "older file");
      const ToolRun run = runExportTool(
          dir_, with(with({"--force", "-o", target.filename().string()}, c.options), {c.file}));
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string(c.file) + ": " + c.reason + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(readFile(target), "older file");
      // This run uses the default name, where no file exists yet. A stray output such as one.stl
      // would show up in the directory listing at the end.
      const ToolRun fresh =
          runExportTool(dir_, with(with({"--format", format}, c.options), {c.file}));
      EXPECT_EQ(fresh.exitCode, 1);
      const ToolRun info = runExportTool(dir_, with(with({"--info"}, c.options), {c.file}));
      // The condition groups as (obj or no options) ? 1 : 0. A bad profile fails under --info too,
      // but the huge scale passes, since no 32-bit floats have to be written.
      EXPECT_EQ(info.exitCode, std::string(format) == "obj" || c.options.empty() ? 1 : 0);
    }
    EXPECT_TRUE(temporaryFilesIn(dir_).empty());
  }
  // Only the older files are left.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().extension() != ".pot") names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.glb", "old.obj", "old.stl"}));
}

TEST_F(MeshExportToolTest, UsageErrorsExitTwoAndWriteNothing) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  // Segment counts of 2 and 1025 are refused, while the terminal test below runs with 3. Numbers
  // must be read to their end, which rules out 18x and 1mm. The mesh options --segments, --scale
  // and --ascii are errors when the output is a world, whether by default, by --format or by name;
  // --ascii also needs STL. Finally, --info can't be combined with options that choose an output.
  const std::vector<std::vector<std::string>> cases = {
      {"--format", "ply", "a.pot"},
      {"--format"},
      {"--segments", "2", "--format", "stl", "a.pot"},
      {"--segments", "1025", "--format", "stl", "a.pot"},
      {"--segments", "18x", "--format", "stl", "a.pot"},
      {"--scale", "0", "--format", "stl", "a.pot"},
      {"--scale", "-1", "--format", "stl", "a.pot"},
      {"--scale", "inf", "--format", "stl", "a.pot"},
      {"--scale", "nan", "--format", "stl", "a.pot"},
      {"--scale", "1mm", "--format", "stl", "a.pot"},
      {"--segments", "20", "a.pot"},
      {"--scale", "2", "a.pot"},
      {"--ascii", "a.pot"},
      {"--segments", "20", "--format", "wrl", "a.pot"},
      {"--scale", "2", "-o", "x.wrl", "a.pot"},
      {"--ascii", "--format", "obj", "a.pot"},
      {"--ascii", "--format", "glb", "a.pot"},
      {"--ascii", "-o", "x.glb", "a.pot"},
      {"--info", "-o", "x.stl", "a.pot"},
      {"--info", "--stdout", "a.pot"},
      {"--info", "--format", "wrl", "a.pot"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const ToolRun run = runExportTool(dir_, args);
    EXPECT_EQ(run.exitCode, 2) << shown;
    EXPECT_NE(run.err.find("clayvane-export --help"), std::string::npos) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
  // Some cases name x.wrl, x.glb or x.stl as output, so a file created before the options were
  // fully checked would be found here.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "a.pot");
}

// A binary file is not sent to a terminal; ASCII STL, OBJ and a pipe are fine.
TEST_F(MeshExportToolTest, BinaryToATerminalIsAUsageError) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  int master = -1, slave = -1;
  // The slave end behaves as a real terminal for the child's standard output. The master stays
  // open until the runs are over, because writes to the slave fail once it is closed.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ToolLimits terminal;
  terminal.stdoutFd = slave;
  for (const char* format : {"stl", "glb"}) {
    const ToolRun run = runExportTool(dir_, {"--format", format, "--stdout", "a.pot"}, terminal);
    EXPECT_EQ(run.exitCode, 2) << format;
    EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
  }
  // Small files, which the terminal takes without being read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--format", "stl", "--segments", "3", "--ascii", "--stdout",
                                 "a.pot"},
        std::vector<std::string>{"--format", "obj", "--segments", "3", "--stdout", "a.pot"}}) {
    EXPECT_EQ(runExportTool(dir_, args, terminal).exitCode, 0) << args[1];
  }
  ::close(slave);
  ::close(master);
  const ToolRun piped = runExportTool(dir_, {"--format", "glb", "--stdout", "a.pot"});
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.out.substr(0, 4), "glTF");
}

TEST_F(MeshExportToolTest, InfoPrintsOneLinePerInputAndWritesNothing) {
  writeBytes(dir_ / "p.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  writeBytes(dir_ / "bad.pot", encodeShapeFile(profileFrom({{0, 50}, {0, 150}})));
  writeBytes(dir_ / "w.pot",
             encodeShapeFile(profileFrom({{50, 20}, {80, 60}, {0, 100}, {70, 150}})));
  const ToolRun run = runExportTool(dir_, {"--info", "--aspect", "square", "--segments", "18",
                                           "--scale", "0.5", "p.pot", "bad.pot", "w.pot"});
  // One bad input makes the status 1 but doesn't stop the run: w.pot comes after it and is still
  // measured. Its own message is only a warning.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "bad.pot: no point of the profile lies off the axis\n"
            "w.pot: parts touch at one point, at height 25 mm: they print as separate pieces\n");
  // Only text ended by a newline becomes a line, so an unfinished last line would be missing from
  // the count below.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::size_t start = 0, end;
    while ((end = run.out.find('\n', start)) != std::string::npos) {
      out.push_back(run.out.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }();
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // The worked prism at half size: 50 mm tall, 100 mm across sector 0 and its opposite.
  const double volume = 18 * 0.5 * std::sin(20.0 * M_PI / 180.0) * 50 * 50 * 50;
  // Two rings of 18 and two disc centres make 38 vertices. The wall has 36 triangles and each disc
  // 18, 72 together.
  EXPECT_EQ(lines[0].rfind("p.pot: parts 1, vertices 38, triangles 72, volume ", 0), 0u)
      << lines[0];
  expectNear(numberAfter(lines[0], "volume "), volume, 1e-9, lines[0]);
  EXPECT_NE(lines[0].find(" mm3, area "), std::string::npos);
  // No corner lies at 90 degrees when they are 20 apart; the nearest are at 80 and 100, so the
  // depth is 100 * sin(80 degrees) = 98.4808.
  EXPECT_NE(lines[0].find(" mm2, box 100 x 98.4808 x 50 mm"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("w.pot: parts 2, ", 0), 0u) << lines[1];
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().extension(), ".pot");
}

}  // namespace
}  // namespace clayvane::test
