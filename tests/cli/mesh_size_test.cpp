// The solid's proportions, size and sectors as the files hold them: rows 48/35 as tall as a
// column is wide unless --aspect square, --height and --width to the millimetre, and the fewest
// sectors whose flats keep to the tolerance unless --segments says otherwise.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshSizeTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

// Height of one row in column widths: 270 rows stand about 370.29 tall, where 270 columns are 270
// wide.
constexpr double kRowAspect = 48.0 / 35.0;

struct Box {
  double height = 0.0;  // along the axis
  double radius = 0.0;  // largest distance from the axis
};

// The radius is taken from the axis, not as half the extent in x, because a ring with an odd
// number of sectors has no vertex opposite another. With 7 sectors and a vertex at angle 0, the x
// extent is only about 1.90 radii.
Box boxOf(const ReadMesh& mesh) {
  double low = 1e300, high = -1e300, radius = 0.0;
  for (const auto& triangle : mesh.triangles) {
    for (const Point3& p : triangle) {
      low = std::min(low, p[1]);
      high = std::max(high, p[1]);
      radius = std::max(radius, std::hypot(p[0], p[2]));
    }
  }
  return {high - low, radius};
}

// An "stl" file is read as binary because no test here passes --ascii.
ReadMesh readOutput(const fs::path& path, const std::string& format) {
  const std::string bytes = readFile(path);
  if (format == "obj") return readObj(bytes);
  if (format == "glb") return readGlb(bytes);
  return readBinaryStl(bytes);
}

// The numbers of the format: doubles for OBJ, 32-bit floats for STL and glb.
double relativeError(const std::string& format) {
  return format == "obj" ? 1e-9 : 1e-6;
}

// Each name serves both as the --format value and as the ending of the file written.
const std::vector<std::string> kFormats = {"stl", "obj", "glb"};

TEST_F(MeshSizeTest, RowsTakeTheScreensProportionsUnlessSquare) {
  struct Case {
    const char* file;
    Points points;
    double drawnHeight;  // rows from the lowest to the highest point
    double drawnRadius;
    std::vector<std::string> options;
    double scale;
    double rowAspect;
  };
  const Points vase = {{40, 300}, {70, 260}, {50, 180}, {95, 60}, {0, 30}};
  const Points waist = {{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}};
  // The row aspect stretches heights only. The fourth row expects 170 * 48 / 35 * 2.5, about
  // 582.86, for the height, but 80 * 2.5 = 200 for the radius. The waist touches the axis at row
  // 100, so its box spans two parts.
  const Case cases[] = {
      {"vase", vase, 270, 95, {}, 1.0, kRowAspect},
      {"vase", vase, 270, 95, {"--scale", "0.3"}, 0.3, kRowAspect},
      {"vase", vase, 270, 95, {"--aspect", "square"}, 1.0, 1.0},
      {"waist", waist, 170, 80, {"--aspect", "screen", "--scale", "2.5"}, 2.5, kRowAspect},
      {"waist", waist, 170, 80, {"--aspect", "square", "--scale", "0.7"}, 0.7, 1.0},
  };
  for (const Case& c : cases) {
    writeBytes(dir_ / (std::string(c.file) + ".pot"), encodeShapeFile(profileFrom(c.points)));
    for (const std::string& format : kFormats) {
      SCOPED_TRACE(std::string(c.file) + " " + format + " scale " + std::to_string(c.scale));
      std::vector<std::string> args = {"--format", format, "--quiet", "--force"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(std::string(c.file) + ".pot");
      const ToolRun run = runExportTool(dir_, args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const ReadMesh mesh = readOutput(dir_ / (std::string(c.file) + "." + format), format);
      ASSERT_TRUE(mesh.ok) << mesh.error;
      const Box box = boxOf(mesh);
      const double height = c.drawnHeight * c.rowAspect * c.scale;
      EXPECT_NEAR(box.height, height, relativeError(format) * height);
      EXPECT_NEAR(box.radius, c.drawnRadius * c.scale, relativeError(format) * c.drawnRadius);
    }
  }
}

TEST_F(MeshSizeTest, HeightAndWidthSizeTheSolidInEveryFormat) {
  // An odd number of sectors: the width is still twice the largest ring's radius.
  writeBytes(dir_ / "vase.pot",
             encodeShapeFile(profileFrom({{40, 300}, {70, 260}, {50, 180}, {95, 60}, {0, 30}})));
  // Each row fixes one dimension and leaves the other at 0, which skips its check. The radius is
  // half of --width: 55.5 gives 27.75.
  struct Case {
    std::vector<std::string> options;
    double height;  // 0: not fixed
    double radius;
  };
  // A smooth curve can swing wider than its drawn vertices, so the --smooth rows hold only if the
  // size is fitted to the finished outline.
  const Case cases[] = {
      {{"--height", "100"}, 100.0, 0.0},
      {{"--width", "80"}, 0.0, 40.0},
      {{"--height", "100", "--aspect", "square", "--segments", "7"}, 100.0, 0.0},
      {{"--width", "80", "--segments", "7"}, 0.0, 40.0},
      {{"--height", "120", "--smooth"}, 120.0, 0.0},
      {{"--width", "55.5", "--smooth", "--tolerance", "0.01"}, 0.0, 27.75},
  };
  for (const Case& c : cases) {
    for (const std::string& format : kFormats) {
      // The option count tells apart rows that share their first two options, such as the two with
      // --height 100.
      SCOPED_TRACE(format + " " + c.options[0] + " " + c.options[1] + " " +
                   std::to_string(c.options.size()));
      std::vector<std::string> args = {"--format", format, "--quiet", "--force"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("vase.pot");
      const ToolRun run = runExportTool(dir_, args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const ReadMesh mesh = readOutput(dir_ / ("vase." + format), format);
      ASSERT_TRUE(mesh.ok) << mesh.error;
      const Box box = boxOf(mesh);
      if (c.height > 0) {
        EXPECT_NEAR(box.height, c.height, relativeError(format) * c.height);
      }
      if (c.radius > 0) {
        EXPECT_NEAR(box.radius, c.radius, relativeError(format) * c.radius);
      }
    }
  }
}

// The smallest N from 18 to 1024 with R (1 - cos(pi / N)) <= t, worked out here.
int expectedSectors(double radius, double tolerance) {
  // The depth of a flat shrinks as n grows, so the first n that passes is the smallest. For radius
  // 5 and tolerance 0.05, 22 sectors leave about 0.0509 and 23 leave about 0.0466, so the answer
  // is 23. A radius of 300 with a tolerance of 10 passes at once and stays at 18.
  for (int n = 18; n <= 1024; ++n)
    if (radius * (1.0 - std::cos(M_PI / n)) <= tolerance) return n;
  return 1024;
}

// A missing field gives -1, which no expected count equals, so the caller fails and prints the
// line. The 9 is the length of "segments ", and atoi stops at the first character after the
// digits.
int sectorsOfInfo(const std::string& line) {
  const std::size_t at = line.find("segments ");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 9);
}

TEST_F(MeshSizeTest, TheToleranceChoosesTheFewestSectorsAndSegmentsWin) {
  // The tolerance applies to the finished size, so radiusMm is the radius after the options: 200
  // pixels at scale 0.25 is 50 mm, and --width 1000 makes it 500 mm.
  struct Case {
    double radius;  // pixels of the prism
    std::vector<std::string> options;
    double radiusMm;
    double tolerance;
    int segments;  // 0: the tolerance's choice
  };
  // Radius 116 is a close call: 107 sectors leave about 0.049995 mm against the limit of 0.05, so
  // a slightly different formula would give another count.
  const Case cases[] = {
      {5, {}, 5, 0.05, 0},
      {100, {}, 100, 0.05, 0},
      {116, {}, 116, 0.05, 0},
      {300, {}, 300, 0.05, 0},
      {150, {"--tolerance", "0.001"}, 150, 0.001, 0},
      {300, {"--tolerance", "10"}, 300, 10, 0},
      {200, {"--scale", "0.25", "--tolerance", "0.2"}, 50, 0.2, 0},
      {200, {"--width", "1000"}, 500, 0.05, 0},
      {116, {"--segments", "40"}, 116, 0.05, 40},
      {116, {"--segments", "1024", "--tolerance", "3"}, 116, 3, 1024},
  };
  for (const Case& c : cases) {
    const std::string name = "r" + std::to_string(static_cast<int>(c.radius)) + ".pot";
    // A single upright line makes a cylinder, closed by a cap at each end.
    writeBytes(dir_ / name, encodeShapeFile(profileFrom({{c.radius, 50}, {c.radius, 150}})));
    const int n = c.segments > 0 ? c.segments : expectedSectors(c.radiusMm, c.tolerance);
    SCOPED_TRACE(name + " " + std::to_string(n));
    std::vector<std::string> args = {"--info"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(name);
    const ToolRun info = runExportTool(dir_, args);
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(sectorsOfInfo(info.out), n) << info.out;
    // No warning is expected even for --segments 40, whose flats at radius 116 are about 0.36 mm
    // deep: a count the user asked for is not measured against the tolerance.
    EXPECT_EQ(info.err, "");
    // The file has the two cap centres and two rings of N.
    args[0] = "--format";
    // The first argument was --info and is now --format, so its value has to follow directly,
    // ahead of the case's own options. --force is needed because several rows share a radius and
    // so a file name.
    args.insert(args.begin() + 1, {"obj", "--force"});
    ASSERT_EQ(runExportTool(dir_, args).exitCode, 0);
    const ReadMesh obj = readObj(readFile(dir_ / (name.substr(0, name.size() - 4) + ".obj")));
    // With 40 sectors that makes 82 vertices, which confirms that the file was built with the
    // count --info reported.
    EXPECT_EQ(obj.vertices.size(), 2u + 2u * static_cast<std::size_t>(n));
  }
}

// When 1024 sectors leave flats deeper than the tolerance, a warning and --info say how deep.
TEST_F(MeshSizeTest, ToleranceThatCannotBeMetWarnsWithTheDepthReached) {
  writeBytes(dir_ / "big.pot", encodeShapeFile(profileFrom({{300, 50}, {300, 150}})));
  // 300 pixels at scale 100 is a radius of 30000 mm, where 1024 sectors still leave about 0.141
  // mm, nearly three times the default tolerance of 0.05.
  const double depth = 30000.0 * (1.0 - std::cos(M_PI / 1024));  // 100 mm a pixel
  char expected[160];
  std::snprintf(
      expected, sizeof expected,
      "big.pot: flats %.3g mm deep at 1024 segments, more than the tolerance of 0.05 mm\n", depth);
  const ToolRun info = runExportTool(dir_, {"--info", "--scale", "100", "big.pot"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(sectorsOfInfo(info.out), 1024);
  char flats[64];
  // The commas on both sides pin the whole field, so a depth printed with more digits would not
  // match.
  std::snprintf(flats, sizeof flats, ", flats %.3g mm,", depth);
  EXPECT_NE(info.out.find(flats), std::string::npos) << info.out;
  EXPECT_EQ(info.err, expected);
  // The unmet tolerance is a warning, not a failure: the exit code stays 0 and the file is
  // written.
  const ToolRun stl = runExportTool(dir_, {"--format", "stl", "--scale", "100", "big.pot"});
  EXPECT_EQ(stl.exitCode, 0);
  EXPECT_EQ(stl.err, expected);
  EXPECT_TRUE(fs::exists(dir_ / "big.stl"));
  // big.stl is already there and --force is not given, so this run writes to a name of its own.
  // With --quiet the same warning must not appear.
  const ToolRun quiet = runExportTool(
      dir_, {"--format", "stl", "--scale", "100", "--quiet", "-o", "q.stl", "big.pot"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace clayvane::test
