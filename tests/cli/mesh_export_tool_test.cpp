// The built clayvane-export writing STL, OBJ and glb: the files read back to the solid computed
// from the profile alone, admesh and the Khronos glTF validator accept them, the formats agree,
// and the refusals and usage errors leave nothing behind.
#include <pty.h>
#include <unistd.h>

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

Profile profileFrom(const Points& points) {
  Profile profile;
  for (const auto& [x, y] : points)
    profile.vertices[static_cast<std::size_t>(profile.count++)] = {x, y};
  return profile;
}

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

double numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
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

TEST_F(MeshExportToolTest, FormatFromTheOptionOrTheOutputNameAndDefaultNames) {
  writeBytes(dir_ / "cup.v1.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  struct NameCase {
    std::vector<std::string> args;
    const char* written;
    const char* starts;  // the file's first bytes
  };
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
  const RefusalCase cases[] = {
      {"one.pot", {{50, 50}, {50, 50}}, {}, "the profile has fewer than 2 distinct points"},
      {"axis.pot", {{0, 50}, {0, 150}}, {}, "no point of the profile lies off the axis"},
      {"left.pot", {{50, 50}, {-5, 100}, {50, 150}}, {}, "vertex 2 lies left of the axis (x = -5)"},
      {"flat.pot",
       {{0, 100}, {80, 100}},
       {},
       "part 1 of the solid is flat: its outline has no area"},
      {"cross.pot",
       {{0, 0}, {80, 100}, {80, 40}, {20, 120}, {0, 130}},
       {},
       "the outline of part 1 crosses or touches itself"},
      {"touch.pot",
       {{0, 100}, {50, 50}, {50, 150}, {0, 100}},
       {},
       "the outline of part 1 crosses or touches itself"},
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
      writeFile(target, "older file");
      const ToolRun run = runExportTool(
          dir_, with(with({"--force", "-o", target.filename().string()}, c.options), {c.file}));
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string(c.file) + ": " + c.reason + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(readFile(target), "older file");
      const ToolRun fresh =
          runExportTool(dir_, with(with({"--format", format}, c.options), {c.file}));
      EXPECT_EQ(fresh.exitCode, 1);
      const ToolRun info = runExportTool(dir_, with(with({"--info"}, c.options), {c.file}));
      EXPECT_EQ(info.exitCode, std::string(format) == "obj" || c.options.empty() ? 1 : 0);
    }
    EXPECT_TRUE(temporaryFilesIn(dir_).empty());
  }
  // Only the older files are left.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().extension() != ".pot") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.glb", "old.obj", "old.stl"}));
}

TEST_F(MeshExportToolTest, UsageErrorsExitTwoAndWriteNothing) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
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
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "a.pot");
}

// A binary file is not sent to a terminal; ASCII STL, OBJ and a pipe are fine.
TEST_F(MeshExportToolTest, BinaryToATerminalIsAUsageError) {
  writeBytes(dir_ / "a.pot", encodeShapeFile(profileFrom({{100, 50}, {100, 150}})));
  int master = -1, slave = -1;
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
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "bad.pot: no point of the profile lies off the axis\n"
            "w.pot: parts touch at one point, at height 25 mm: they print as separate pieces\n");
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
  EXPECT_EQ(lines[0].rfind("p.pot: parts 1, vertices 38, triangles 72, volume ", 0), 0u)
      << lines[0];
  expectNear(numberAfter(lines[0], "volume "), volume, 1e-9, lines[0]);
  EXPECT_NE(lines[0].find(" mm3, area "), std::string::npos);
  EXPECT_NE(lines[0].find(" mm2, box 100 x 98.4808 x 50 mm"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("w.pot: parts 2, ", 0), 0u) << lines[1];
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().extension(), ".pot");
}

}  // namespace
}  // namespace clayvane::test
