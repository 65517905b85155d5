// The built clayvane-export writing STL, OBJ and glb: the files read back to the solid computed
// from the profile alone, admesh and the Khronos glTF validator accept them, and the formats
// agree.

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "revolution_reference.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshExportToolTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

// A pixel of the 640 x 350 screen shown at 4:3.
constexpr double kRowAspect = 48.0 / 35.0;

struct SolidCase {
  const char* file;
  Points points;  // without repeats, for the reference
  std::vector<std::string> options;
  int segments = 18;
  double scale = 1.0;
  int parts = 1;
  Points stored;  // what the file holds, when it differs from points
};

SolidCase solid(const char* file, Points points, std::vector<std::string> options = {},
                int segments = 18, double scale = 1.0, int parts = 1, Points stored = {}) {
  return SolidCase{file,  std::move(points), std::move(options), segments, scale,
                   parts, std::move(stored)};
}

const std::vector<SolidCase>& solidCases() {
  static const std::vector<SolidCase> cases = {
      solid("prism", {{100, 50}, {100, 150}}, {}),
      solid("poles", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, {}),
      solid("oneend", {{80, 40}, {60, 100}, {70, 200}, {0, 210}}, {}),
      solid("liptofoot", {{90, 30}, {60, 100}, {40, 200}, {50, 260}}, {}),
      solid("foottolip", {{50, 260}, {40, 200}, {60, 100}, {90, 30}}, {}),
      solid("thirteen",
            {{40, 300},
             {60, 290},
             {70, 260},
             {65, 220},
             {50, 180},
             {45, 150},
             {55, 120},
             {75, 100},
             {90, 80},
             {95, 60},
             {85, 45},
             {70, 40},
             {0, 30}},
            {}),
      solid("repeats", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, {}, 18, 1.0, 1,
            {{0, 40}, {0, 40}, {60, 80}, {60, 80}, {90, 200}, {0, 260}, {0, 260}}),
      solid("waist", {{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}}, {}, 18, 1.0, 2),
      solid("three", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, {"--segments", "3"}, 3),
      solid("many", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, {"--segments", "1024"}, 1024),
      solid("quarter", {{90, 30}, {60, 100}, {40, 200}, {50, 430}}, {"--scale", "0.25"}, 18, 0.25),
  };
  return cases;
}

// admesh reads the STL and finds nothing to repair.
void expectAdmeshAccepts(const fs::path& stl, int parts) {
  const CommandResult r = runCommand(CLAYVANE_ADMESH, {stl.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::pair<const char*, int> expected[] = {
      {"Number of parts\\s*:\\s*(\\d+)", parts},
      {"Total disconnected facets\\s*:\\s*(\\d+)\\s+(\\d+)", 0},
      {"Degenerate facets\\s*:\\s*(\\d+)", 0},
      {"Edges fixed\\s*:\\s*(\\d+)", 0},
      {"Facets removed\\s*:\\s*(\\d+)", 0},
      {"Facets added\\s*:\\s*(\\d+)", 0},
      {"Facets reversed\\s*:\\s*(\\d+)", 0},
      {"Backwards edges\\s*:\\s*(\\d+)", 0},
      {"Normals fixed\\s*:\\s*(\\d+)", 0},
  };
  for (const auto& [pattern, value] : expected) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex(pattern))) << pattern << "\n" << r.output;
    for (std::size_t g = 1; g < m.size(); ++g)
      EXPECT_EQ(std::stoi(m[g].str()), value) << stl << ": " << pattern;
  }
}

// The Khronos validator, run once over every file: no error and no warning in any.
void expectValidatorAccepts(const std::vector<fs::path>& glbs) {
  const fs::path tool = fs::path(CLAYVANE_SOURCE_DIR) / "tests/tools/gltf-validator";
  ASSERT_TRUE(fs::exists(tool / "node_modules/gltf-validator/package.json"))
      << "the glTF validator is not installed: run npm ci in " << tool << " (scripts/test.sh does)";
  std::vector<std::string> args{(tool / "validate.js").string()};
  for (const fs::path& glb : glbs) args.push_back(glb.string());
  const CommandResult r = runCommand(CLAYVANE_NODE, args);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const fs::path& glb : glbs)
    EXPECT_NE(r.output.find(glb.string() + ": errors 0, warnings 0"), std::string::npos)
        << r.output;
}

void expectNear(double actual, double expected, double relative, const std::string& what) {
  EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

TEST_F(MeshExportToolTest, EveryFormatHoldsTheSolidAndIndependentToolsAcceptIt) {
  std::vector<fs::path> glbs;
  for (const SolidCase& c : solidCases()) {
    SCOPED_TRACE(c.file);
    const std::string pot = std::string(c.file) + ".pot";
    writeBytes(dir_ / pot, encodeShapeFile(profileFrom(c.stored.empty() ? c.points : c.stored)));
    // The default proportions: a row is 48/35 columns tall.
    const ReferenceSolid ref = referenceSolid(c.points, c.segments, c.scale, kRowAspect);
    ASSERT_EQ(ref.parts, c.parts);
    const std::vector<std::string> options =
        with({"--segments", std::to_string(c.segments)}, c.options);

    // --info in doubles, to 1e-9.
    const ToolRun info = runExportTool(dir_, with(with({"--info"}, options), {pot}));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out.rfind(pot + ": parts " + std::to_string(c.parts) + ", vertices ", 0), 0u)
        << info.out;
    expectNear(numberAfter(info.out, "volume "), ref.volume, 1e-9, info.out);
    expectNear(numberAfter(info.out, "area "), ref.area, 1e-9, info.out);

    for (const char* format : {"stl", "obj", "glb"}) {
      // --quiet: the solids that stand on a point are written without a word.
      const ToolRun run =
          runExportTool(dir_, with(with({"--format", format, "--quiet"}, options), {pot}));
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
    }
    const ToolRun ascii = runExportTool(
        dir_, with(with({"--format", "stl", "--ascii", "-o", std::string(c.file) + "-ascii.stl"},
                        options),
                   {pot}));
    ASSERT_EQ(ascii.exitCode, 0) << ascii.err;

    const ReadMesh stl = readBinaryStl(readFile(dir_ / (std::string(c.file) + ".stl")));
    const ReadMesh stlText = readAsciiStl(readFile(dir_ / (std::string(c.file) + "-ascii.stl")));
    const ReadMesh obj = readObj(readFile(dir_ / (std::string(c.file) + ".obj")));
    const ReadMesh glb = readGlb(readFile(dir_ / (std::string(c.file) + ".glb")));
    for (const ReadMesh* m : {&stl, &stlText, &obj, &glb}) {
      ASSERT_TRUE(m->ok) << m->error;
      const SoupMeasures measures = measureTriangles(m->triangles);
      expectNear(measures.volume, ref.volume, 1e-6, "volume read back");
      expectNear(measures.area, ref.area, 1e-6, "area read back");
    }
    // The info line counts what the files hold.
    EXPECT_EQ(numberAfter(info.out, "triangles "), static_cast<double>(obj.faces.size()));
    EXPECT_EQ(numberAfter(info.out, "vertices "), static_cast<double>(obj.vertices.size()));

    expectAdmeshAccepts(dir_ / (std::string(c.file) + ".stl"), c.parts);
    expectAdmeshAccepts(dir_ / (std::string(c.file) + "-ascii.stl"), c.parts);
    glbs.push_back(dir_ / (std::string(c.file) + ".glb"));
  }
  // Lip to foot and foot to lip: the same files, once they have the same name.
  fs::create_directory(dir_ / "other");
  fs::copy_file(dir_ / "foottolip.pot", dir_ / "other" / "liptofoot.pot");
  for (const char* format : {"stl", "obj", "glb"}) {
    ASSERT_EQ(
        runExportTool(dir_ / "other", {"--format", format, "--segments", "18", "liptofoot.pot"})
            .exitCode,
        0);
    const std::string ending = std::string(".") + format;
    EXPECT_TRUE(readFile(dir_ / ("liptofoot" + ending)) ==
                readFile(dir_ / "other" / ("liptofoot" + ending)))
        << ending;
  }
  expectValidatorAccepts(glbs);
}

// One profile: STL, OBJ and glb hold the same vertex positions, after each one's up axis and
// unit, in the same triangles.
TEST_F(MeshExportToolTest, TheFormatsHoldTheSamePositionsAndTriangles) {
  writeBytes(dir_ / "v.pot",
             encodeShapeFile(profileFrom({{90, 30}, {60, 100}, {0, 150}, {40, 200}, {50, 261}})));
  for (const char* format : {"stl", "obj", "glb"})
    ASSERT_EQ(runExportTool(dir_, {"--format", format, "--scale", "0.3", "v.pot"}).exitCode, 0);
  const ReadMesh stl = readBinaryStl(readFile(dir_ / "v.stl"));
  const ReadMesh obj = readObj(readFile(dir_ / "v.obj"));
  const ReadMesh glb = readGlb(readFile(dir_ / "v.glb"));
  ASSERT_TRUE(stl.ok && obj.ok && glb.ok);
  ASSERT_EQ(stl.triangles.size(), obj.triangles.size());
  ASSERT_EQ(glb.triangles.size(), obj.triangles.size());
  for (std::size_t t = 0; t < obj.triangles.size(); ++t) {
    for (std::size_t c = 0; c < 3; ++c) {
      for (std::size_t i = 0; i < 3; ++i) {
        const double exact = obj.triangles[t][c][i];
        // STL holds the millimetres as 32-bit floats, glb the metres (scaled before the
        // rounding, so within one unit in the last place of a float).
        EXPECT_EQ(stl.triangles[t][c][i], static_cast<float>(exact)) << t;
        EXPECT_NEAR(glb.triangles[t][c][i] / 1000.0, exact / 1000.0,
                    std::ldexp(std::fabs(exact / 1000.0), -23))
            << t;
      }
    }
  }
  EXPECT_EQ(obj.name, "v");
  EXPECT_EQ(glb.name, "v");
}

TEST_F(MeshExportToolTest, BinaryStlHasItsHeaderCountAndUnitNormalsZUp) {
  writeBytes(dir_ / "p.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  ASSERT_EQ(runExportTool(dir_, {"--aspect", "square", "--segments", "18", "p.pot", "-o", "P.STL"})
                .exitCode,
            0);  // the ending picks STL
  const std::string bytes = readFile(dir_ / "P.STL");
  ASSERT_EQ(bytes.size(), 84u + 50u * 72u);
  EXPECT_NE(bytes.substr(0, 5), "solid");
  EXPECT_NE(bytes.substr(0, 80).find("CLAYVANE 3D"), std::string::npos);
  const ReadMesh stl = readBinaryStl(bytes);
  ASSERT_TRUE(stl.ok) << stl.error;
  for (std::size_t t = 0; t < stl.triangles.size(); ++t) {
    const Point3& n = stl.normals[t];
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-6);
    // The file's normal points away from the axis, or up and down on the caps (Z up).
    const auto& tri = stl.triangles[t];
    const double cy = (tri[0][1] + tri[1][1] + tri[2][1]) / 3;  // Y-up height
    if (std::fabs(n[2]) > 0.5) {
      EXPECT_EQ(n[2] > 0, cy > 50) << t;
    } else {
      const double cx = (tri[0][0] + tri[1][0] + tri[2][0]) / 3;
      const double cz = (tri[0][2] + tri[1][2] + tri[2][2]) / 3;
      EXPECT_GT(n[0] * cx + n[1] * -cz, 0.0) << t;  // file Y is -z
    }
  }
  // The prism stands from Z = 0 to Z = 100 in the file; sector 0 at file (100, 0).
  double minZ = 1e9, maxZ = -1e9, maxX = -1e9;
  for (const auto& tri : stl.triangles)
    for (const auto& p : tri) {
      minZ = std::min(minZ, p[1]);
      maxZ = std::max(maxZ, p[1]);
      maxX = std::max(maxX, p[0]);
    }
  EXPECT_EQ(minZ, 0.0);
  EXPECT_EQ(maxZ, 100.0);
  EXPECT_EQ(maxX, 100.0);
}

TEST_F(MeshExportToolTest, GlbIsInMetresWithFloatMinMaxShortIndicesAndTheGenerator) {
  writeBytes(dir_ / "g.pot",
             encodeShapeFile(profileFrom({{0, 40}, {60, 80}, {90, 200}, {0, 260}})));
  ASSERT_EQ(
      runExportTool(dir_, {"--format", "glb", "--aspect", "square", "--segments", "1024", "g.pot"})
          .exitCode,
      0);
  const ReadMesh glb = readGlb(readFile(dir_ / "g.glb"));
  ASSERT_TRUE(glb.ok) << glb.error;
  EXPECT_EQ(glb.header, "CLAYVANE 3D 1.00");
  EXPECT_EQ(glb.indexComponentType, 5123);  // unsigned short: 6144 vertices
  // Both poles are the tips of cones, with a normal for each of their triangles; both rings are
  // creases, with a normal for each side.
  EXPECT_EQ(glb.vertices.size(), 2u * 1024u + 2u * 2u * 1024u);
  ASSERT_EQ(glb.positionMax.size(), 3u);
  EXPECT_EQ(glb.positionMax[1], static_cast<float>(0.22));  // 220 mm tall
  EXPECT_EQ(glb.positionMin[1], 0.0);
  EXPECT_EQ(glb.positionMax[0], static_cast<float>(0.09));
  for (int i = 0; i < 3; ++i) {
    double lo = 1e9, hi = -1e9;
    for (const Point3& p : glb.vertices) {
      lo = std::min(lo, p[static_cast<std::size_t>(i)]);
      hi = std::max(hi, p[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(glb.positionMin[static_cast<std::size_t>(i)], lo);
    EXPECT_EQ(glb.positionMax[static_cast<std::size_t>(i)], hi);
  }
}
}  // namespace
}  // namespace clayvane::test
