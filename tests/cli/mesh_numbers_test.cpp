// Every number a mesh file prints reads back to the number the solid holds: OBJ positions and
// normals to the mesh's doubles, ASCII STL to the binary STL's floats, --info to each file's own
// volume, area and box; and a profile that starts along the axis stands at height 0.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "shapefile/shape_codec.h"
#include "solid/solid_export.h"

namespace clayvane::test {
namespace {

using MeshNumbersTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

// Each pair is a column and a row, and rows grow downwards: {40, 300} is the rim of the foot, 40
// from the axis at the lowest row, and {0, 30} ends the outline on the axis at the top.
const Points kVase = {{40, 300}, {60, 290}, {70, 260}, {65, 220}, {50, 180}, {45, 150},
                      {55, 120}, {75, 100}, {90, 80},  {95, 60},  {85, 45},  {0, 30}};

// The numbers after each line's keyword, for the lines that start with keyword and a space.
std::vector<std::vector<std::string>> numbersOf(const std::string& text,
                                                const std::string& keyword) {
  // The whole first word must match, so asking for "v" leaves out the "vn" lines. The numbers stay
  // text so that the caller picks the conversion; a line with nothing after its keyword gives an
  // empty entry, which fails the caller's count of three.
  std::vector<std::vector<std::string>> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != keyword) continue;
    std::vector<std::string> numbers;
    for (std::string word; words >> word;) numbers.push_back(word);
    out.push_back(numbers);
  }
  return out;
}

TEST_F(MeshNumbersTest, ObjNumbersReadBackToTheMeshsDoubles) {
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  // Every round writes v.obj again, hence --force below.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--scale", "0.37"}, std::vector<std::string>{"--smooth"},
        std::vector<std::string>{"--height", "120", "--aspect", "square", "--segments", "25"}}) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> args = {"--format", "obj", "--quiet", "--force"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("v.pot");
    ASSERT_EQ(runExportTool(dir_, args).exitCode, 0);
    const std::string text = readFile(dir_ / "v.obj");

    // The same solid in this process, from the same options.
    ExportArguments parsed;
    {
      // The views point into the strings of args, so args must not change from here on. Parsing
      // the very list the tool was run with keeps the two solids from drifting apart when an
      // option set is edited.
      std::vector<std::string_view> views(args.begin(), args.end());
      parsed = parseExportArguments(views);
    }
    ASSERT_EQ(parsed.command, ExportCommand::Run) << parsed.error;
    SolidWorkspace workspace;
    std::string out, reason;
    // The text in out goes unused; what counts is workspace.mesh, which this call fills with the
    // doubles that the file from the tool's run is held against.
    ASSERT_EQ(appendSolidFile(profileFrom(kVase), SolidFormat::Obj, parsed.options.mesh, "v",
                              workspace, out, reason),
              SolidStatus::Done)
        << reason;
    const Solid& mesh = workspace.mesh;
    const auto positions = numbersOf(text, "v");
    const auto normals = numbersOf(text, "vn");
    // Equal counts come first because the loops below index both lists with one i. They also rely
    // on the file keeping the mesh's own order.
    ASSERT_EQ(positions.size(), mesh.vertices.size());
    ASSERT_EQ(normals.size(), mesh.normals.size());
    // Equality is exact, with no tolerance: a printed number must carry enough digits to come back
    // as the same double, which can take up to 17 significant digits. Rounding to six would turn
    // 0.1234567 into 0.123457 and fail.
    const auto same = [](const std::vector<std::string>& numbers, const SolidVertex& v) {
      return numbers.size() == 3 && std::strtod(numbers[0].c_str(), nullptr) == v.x &&
             std::strtod(numbers[1].c_str(), nullptr) == v.y &&
             std::strtod(numbers[2].c_str(), nullptr) == v.z;
    };
    for (std::size_t i = 0; i < positions.size(); ++i)
      EXPECT_TRUE(same(positions[i], mesh.vertices[i])) << "v " << i;
    for (std::size_t i = 0; i < normals.size(); ++i)
      EXPECT_TRUE(same(normals[i], mesh.normals[i])) << "vn " << i;
  }
}

TEST_F(MeshNumbersTest, AsciiStlNumbersReadBackToTheBinaryStlsFloats) {
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  // The vase is 95 wide from the axis, so these scales give radii of 95, about 1.17 and about 7381
  // mm, and the printed floats cover very different exponents.
  for (const char* scale : {"1", "0.0123", "77.7"}) {
    SCOPED_TRACE(scale);
    // The two runs differ only in --ascii and in the output name; without -o both would write
    // v.stl.
    ASSERT_EQ(runExportTool(dir_, {"--format", "stl", "--quiet", "--force", "--scale", scale, "-o",
                                   "b.stl", "v.pot"})
                  .exitCode,
              0);
    ASSERT_EQ(runExportTool(dir_, {"--format", "stl", "--ascii", "--quiet", "--force", "--scale",
                                   scale, "-o", "a.stl", "v.pot"})
                  .exitCode,
              0);
    const std::string binary = readFile(dir_ / "b.stl");
    const std::string text = readFile(dir_ / "a.stl");
    // Each facet of the binary file: a normal and three corners, twelve floats.
    std::vector<float> floats;
    // A binary STL has an 80-byte header and a 4-byte count, so facets start at 84. Each takes 50
    // bytes: 48 of floats and 2 of attributes, which are skipped. The bound keeps a cut-off last
    // record from being read past the end.
    for (std::size_t at = 84; at + 50 <= binary.size(); at += 50) {
      for (std::size_t i = 0; i < 12; ++i) {
        float value = 0;
        // Facets start at 84, 134, 184 and so on, and 134 is not a multiple of four, so the bytes
        // are copied rather than read through a float pointer. STL is little-endian, so this
        // expects a little-endian host.
        std::memcpy(&value, binary.data() + at + 4 * i, sizeof value);
        floats.push_back(value);
      }
    }
    std::vector<float> printed;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      // A facet line has a second word before its numbers. Left in, strtof would turn it into an
      // extra 0 and shift all that follows. The normal and then three vertex lines give twelve
      // numbers in the same order as the binary record.
      if (word == "facet") {
        words >> word;  // "normal"
      } else if (word != "vertex") {
        continue;
      }
      for (std::string number; words >> number;)
        printed.push_back(std::strtof(number.c_str(), nullptr));
    }
    ASSERT_EQ(printed.size(), floats.size());
    // Comparing bits is stricter than ==: a -0 printed as 0 would pass as equal but differs here
    // in its sign bit.
    for (std::size_t i = 0; i < floats.size(); ++i)
      EXPECT_EQ(std::memcmp(&printed[i], &floats[i], sizeof(float)), 0)
          << i << ": " << printed[i] << " against " << floats[i];
  }
}

TEST_F(MeshNumbersTest, InfoOfEachFormatIsThatFilesOwnVolumeAreaAndBox) {
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  const std::pair<const char*, std::vector<std::string>> formats[] = {
      {"stl", {"--format", "stl"}},
      {"stl", {"--format", "stl", "--ascii"}},
      {"obj", {"--format", "obj"}},
      {"glb", {"--format", "glb"}},
  };
  for (const auto& [ending, format] : formats) {
    // Both STL rows write v.stl, so the ending cannot tell them apart. The number of options can:
    // only the --ascii row has three, and the choice of reader below depends on that.
    SCOPED_TRACE(format.size());
    std::vector<std::string> info = {"--info", "--scale", "0.7", "v.pot"};
    info.insert(info.begin() + 1, format.begin(), format.end());
    const ToolRun line = runExportTool(dir_, info);
    ASSERT_EQ(line.exitCode, 0) << line.err;
    std::vector<std::string> write = {"--quiet", "--force", "--scale", "0.7", "v.pot"};
    write.insert(write.begin(), format.begin(), format.end());
    ASSERT_EQ(runExportTool(dir_, write).exitCode, 0);
    const std::string bytes = readFile(dir_ / (std::string("v.") + ending));
    const ReadMesh mesh = std::string(ending) == "obj"   ? readObj(bytes)
                          : std::string(ending) == "glb" ? readGlb(bytes)
                          : format.size() == 3           ? readAsciiStl(bytes)
                                                         : readBinaryStl(bytes);
    ASSERT_TRUE(mesh.ok) << mesh.error;
    const SoupMeasures measures = measureTriangles(mesh.triangles);
    // A relative 1e-10 is far finer than a 32-bit float's rounding of about 6e-8, so --info has to
    // measure the coordinates as the file stores them, not the doubles they came from.
    EXPECT_NEAR(numberAfter(line.out, "volume "), measures.volume, 1e-10 * measures.volume);
    EXPECT_NEAR(numberAfter(line.out, "area "), measures.area, 1e-10 * measures.area);
    Point3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const auto& triangle : mesh.triangles)
      for (const Point3& p : triangle)
        for (std::size_t i = 0; i < 3; ++i) {
          low[i] = std::min(low[i], p[i]);
          high[i] = std::max(high[i], p[i]);
        }
    // "box W x D x H": x, then z, then the height along y.
    const std::size_t box = line.out.find("box ");
    ASSERT_NE(box, std::string::npos);
    std::istringstream sizes(line.out.substr(box + 4));
    double w = 0, d = 0, h = 0;
    std::string x;
    sizes >> w >> x >> d >> x >> h;
    // Half a unit in the sixth significant digit is at most 5e-6 of the value, such as 0.0005 for
    // 100.000, so sizes printed to six digits pass.
    EXPECT_NEAR(w, high[0] - low[0], 5e-6 * w);
    EXPECT_NEAR(d, high[2] - low[2], 5e-6 * d);
    EXPECT_NEAR(h, high[1] - low[1], 5e-6 * h);
  }
}

TEST_F(MeshNumbersTest, AProfileThatStartsAlongTheAxisStandsAtHeightZero) {
  // The first segment, from row 300 to row 280, lies on the axis and encloses nothing, so the
  // solid itself begins at row 280.
  writeBytes(dir_ / "a.pot",
             encodeShapeFile(profileFrom({{0, 300}, {0, 280}, {60, 250}, {90, 120}, {0, 60}})));
  for (const char* format : {"stl", "obj", "glb"}) {
    ASSERT_EQ(runExportTool(dir_, {"--format", format, "--quiet", "a.pot"}).exitCode, 0);
    const std::string bytes = readFile(dir_ / (std::string("a.") + format));
    const ReadMesh mesh = std::string(format) == "obj"   ? readObj(bytes)
                          : std::string(format) == "glb" ? readGlb(bytes)
                                                         : readBinaryStl(bytes);
    ASSERT_TRUE(mesh.ok);
    double low = 1e300, high = -1e300;
    for (const auto& triangle : mesh.triangles)
      for (const Point3& p : triangle) {
        low = std::min(low, p[1]);
        high = std::max(high, p[1]);
      }
    // Counting heights from row 300 instead would put the lowest point at 20 * 48 / 35, about
    // 27.4.
    EXPECT_EQ(low, 0.0) << format;
    // Rows 280 to 60 make 220 rows, or about 301.714 mm. Floats of that size are about 3e-5 apart,
    // which the tolerance of 1e-4 allows for.
    EXPECT_NEAR(high, 220 * 48.0 / 35.0, 1e-4) << format;
  }
}

}  // namespace
}  // namespace clayvane::test
