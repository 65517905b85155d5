// Shading in the glb and OBJ files: a white, non-metallic material, unit outward normals, shared
// where the surface is smooth and split at the lip and foot discs and at drawn vertices where
// the outline turns by more than 30 degrees (with --smooth, only at its corners); the Khronos
// validator finds no error and no warning.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshNormalsTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

constexpr double kRowAspect = 48.0 / 35.0;

// The lip, turns of 43, 14, 47 and 42 degrees, the foot.
const Points kVase = {{100, 30}, {41, 93}, {54, 158}, {91, 225}, {54, 282}, {74, 330}};

// The outline's turn at each drawn vertex, in degrees, at the screen's proportions.
double turnAt(const Points& p, std::size_t i) {
  const double ax = p[i].first - p[i - 1].first, ay = (p[i - 1].second - p[i].second) * kRowAspect;
  const double bx = p[i + 1].first - p[i].first, by = (p[i].second - p[i + 1].second) * kRowAspect;
  return std::acos((ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by))) * 180 / M_PI;
}

// The distinct normals the glb gives the vertex at (r, h) of angle 0, in millimetres.
std::set<std::vector<long>> normalsAt(const ReadMesh& glb, double r, double h) {
  std::set<std::vector<long>> found;
  for (std::size_t i = 0; i < glb.vertices.size(); ++i) {
    const Point3& p = glb.vertices[i];
    if (std::fabs(p[0] * 1000 - r) < 1e-3 && std::fabs(p[1] * 1000 - h) < 1e-3 &&
        std::fabs(p[2]) < 1e-9) {
      const Point3& n = glb.vertexNormals[i];
      found.insert({std::lround(n[0] * 1e5), std::lround(n[1] * 1e5), std::lround(n[2] * 1e5)});
    }
  }
  return found;
}

TEST_F(MeshNormalsTest, GlbHasAWhiteMatteMaterialAndUnitOutwardNormals) {
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  std::vector<fs::path> glbs;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--smooth"},
        std::vector<std::string>{"--segments", "5", "--aspect", "square"}}) {
    const std::string out = "v" + std::to_string(glbs.size()) + ".glb";
    std::vector<std::string> args = {"--format", "glb", "--quiet", "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("v.pot");
    ASSERT_EQ(runExportTool(dir_, args).exitCode, 0);
    glbs.push_back(dir_ / out);
    const ReadMesh glb = readGlb(readFile(dir_ / out));
    ASSERT_TRUE(glb.ok) << glb.error;
    EXPECT_EQ(glb.metallicFactor, 0.0);
    EXPECT_EQ(glb.roughnessFactor, 0.8);
    EXPECT_EQ(glb.baseColorFactor, (std::vector<double>{1, 1, 1, 1}));
    ASSERT_EQ(glb.vertexNormals.size(), glb.vertices.size());
    // Unit length, and outward: away from the inside of each triangle's solid, as its corners'
    // winding says.
    for (std::size_t t = 0; t < glb.faces.size(); ++t) {
      const auto& f = glb.faces[t];
      const Point3 &a = glb.vertices[f[0]], &b = glb.vertices[f[1]], &c = glb.vertices[f[2]];
      const Point3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
          v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const Point3 face{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                        u[0] * v[1] - u[1] * v[0]};
      for (const std::uint32_t corner : f) {
        const Point3& n = glb.vertexNormals[corner];
        EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-6);
        EXPECT_GT(n[0] * face[0] + n[1] * face[1] + n[2] * face[2], 0.0) << t;
      }
    }
  }
  const fs::path tool = fs::path(CLAYVANE_SOURCE_DIR) / "tests/tools/gltf-validator";
  std::vector<std::string> args{(tool / "validate.js").string()};
  for (const fs::path& glb : glbs) args.push_back(glb.string());
  const CommandResult r = runCommand(CLAYVANE_NODE, args);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const fs::path& glb : glbs)
    EXPECT_NE(r.output.find(glb.string() + ": errors 0, warnings 0"), std::string::npos)
        << r.output;
}

TEST_F(MeshNormalsTest, NormalsSplitAtDiscsAndSharpTurnsOnly) {
  ASSERT_LT(turnAt(kVase, 2), 30.0);
  ASSERT_GT(turnAt(kVase, 1), 30.0);
  ASSERT_GT(turnAt(kVase, 3), 30.0);
  ASSERT_GT(turnAt(kVase, 4), 30.0);
  ASSERT_LT(turnAt(kVase, 4), 60.0);
  ASSERT_LT(turnAt(kVase, 3), 60.0);
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "straight");
    std::vector<std::string> args = {"--format", "glb", "--quiet", "--force", "v.pot"};
    if (smooth) args.push_back("--smooth");
    ASSERT_EQ(runExportTool(dir_, args).exitCode, 0);
    const ReadMesh glb = readGlb(readFile(dir_ / "v.glb"));
    ASSERT_TRUE(glb.ok) << glb.error;
    const auto at = [&](std::size_t i) {
      return normalsAt(glb, kVase[i].first, (330 - kVase[i].second) * kRowAspect).size();
    };
    EXPECT_EQ(at(0), 2u);  // the lip's disc
    EXPECT_EQ(at(5), 2u);  // the foot's disc
    EXPECT_EQ(at(2), 1u);  // a gentle turn
    // Turns of 30 to 60 degrees are creases of the straight outline; the smooth curves
    // round them.
    for (const std::size_t i : {1u, 3u, 4u}) EXPECT_EQ(at(i), smooth ? 1u : 2u) << i;
  }
}

TEST_F(MeshNormalsTest, ObjFacesNameTheirCornersNormals) {
  writeBytes(dir_ / "v.pot", encodeShapeFile(profileFrom(kVase)));
  ASSERT_EQ(runExportTool(dir_, {"--format", "obj", "--quiet", "v.pot"}).exitCode, 0);
  const ReadMesh obj = readObj(readFile(dir_ / "v.obj"));
  ASSERT_TRUE(obj.ok) << obj.error;
  ASSERT_EQ(obj.faceNormals.size(), obj.faces.size());
  for (const Point3& n : obj.shadingNormals) EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-12);
  // Each position has as many normals as the glb has vertices there.
  std::map<std::uint32_t, std::set<std::uint32_t>> perPosition;
  for (std::size_t t = 0; t < obj.faces.size(); ++t)
    for (std::size_t c = 0; c < 3; ++c) perPosition[obj.faces[t][c]].insert(obj.faceNormals[t][c]);
  std::size_t corners = 0;
  for (const auto& [position, normals] : perPosition) corners += normals.size();
  ASSERT_EQ(runExportTool(dir_, {"--format", "glb", "--quiet", "v.pot"}).exitCode, 0);
  EXPECT_EQ(corners, readGlb(readFile(dir_ / "v.glb")).vertices.size());
}

}  // namespace
}  // namespace clayvane::test
