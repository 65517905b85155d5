// --aspect square keeps the solids that were written before rows took the screen's proportions:
// the same STL bytes, the same OBJ positions and faces, the same glb triangles, for the fixtures
// of tests/fixtures/square.
#include <sstream>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "mesh_file_reader.h"

namespace clayvane::test {
namespace {

using MeshSquareTest = TempDirTest;

const fs::path kFixtures = fs::path(CLAYVANE_FIXTURES) / "square";

struct SquareCase {
  const char* name;
  fs::path shape;
  std::vector<std::string> options;
};

// The lines of text that start with prefix, each cut at the first "//" (a face's normals).
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string kept;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (!kept.empty()) kept += ' ';
      kept += word.substr(0, word.find("//"));
    }
    lines.push_back(kept);
  }
  return lines;
}

TEST_F(MeshSquareTest, SquareAspectWritesTheSolidsOfBefore) {
  const SquareCase cases[] = {
      {"VASE", fs::path(CLAYVANE_SOURCE_DIR) / "examples/SAMPLE.POT", {"--segments", "18"}},
      {"WAIST", kFixtures / "WAIST.POT", {"--segments", "40", "--scale", "0.3"}},
  };
  for (const SquareCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    fs::copy_file(c.shape, dir_ / (name + ".POT"));
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"--format", "stl"}, name + ".stl"},
        {{"--format", "stl", "--ascii"}, name + "-ascii.stl"},
        {{"--format", "obj"}, name + ".obj"},
        {{"--format", "glb"}, name + ".glb"},
    };
    for (const auto& [format, output] : runs) {
      std::vector<std::string> args = format;
      args.insert(args.end(), {"--aspect", "square", "--quiet"});
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {"-o", output, name + ".POT"});
      const ToolRun run = runExportTool(dir_, args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    for (const char* stl : {".stl", "-ascii.stl"}) {
      EXPECT_TRUE(readFile(dir_ / (name + stl)) == readFile(kFixtures / (name + stl))) << stl;
    }
    // OBJ: the same vertex lines and the same faces, now with normals beside them.
    const std::string obj = readFile(dir_ / (name + ".obj"));
    const std::string before = readFile(kFixtures / (name + ".obj"));
    EXPECT_EQ(linesStarting(obj, "v "), linesStarting(before, "v "));
    EXPECT_EQ(linesStarting(obj, "f "), linesStarting(before, "f "));
    EXPECT_NE(obj.find("\nvn "), std::string::npos);
    // glb: the same triangles corner for corner, whatever vertices the normals split.
    const ReadMesh glb = readGlb(readFile(dir_ / (name + ".glb")));
    const ReadMesh glbBefore = readGlb(readFile(kFixtures / (name + ".glb")));
    ASSERT_TRUE(glb.ok && glbBefore.ok) << glb.error << glbBefore.error;
    EXPECT_EQ(glb.triangles, glbBefore.triangles);
  }
}

}  // namespace
}  // namespace clayvane::test
