// The OBJ writer's shading normals: "vn" lines and "f v//vn" faces, written only for a mesh
// that has normals, with numbers that read back to the mesh's doubles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "solid/obj_writer.h"
#include "shaded_meshes.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

using namespace shaded_meshes;

std::string objOf(const Solid& mesh, const char* name) {
  std::string out;
  appendObj(mesh, name, out);
  return out;
}

TEST(WriterNormalsTest, ObjFacesNameNormalsOnlyWhenTheMeshHasThem) {
  // The two triangles share the edge between vertices 0 and 1 but name different normals along it,
  // so a writer that kept one normal per position would give other text.
  Solid creased;
  creased.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.5}};
  creased.triangles = {{0, 2, 1}, {0, 1, 3}};
  creased.normals = {{0, 0, -1}, {0, -0.6, 0.8}, {0, -1, 0}};
  // Each entry goes with the triangle at the same index and holds one normal index per corner. OBJ
  // counts from one, so triangle {0, 1, 3} with normals {2, 1, 2} becomes "f 1//3 2//2 4//3".
  creased.cornerNormals = {{0, 0, 0}, {2, 1, 2}};
  const std::string head =
      std::string("# ") + kProductName + " " + kProductVersion + ", millimetres, Y up\no pair\n";
  const std::string positions = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1.5\n";
  const struct {
    const char* what;
    Solid mesh;
    std::string text;
  } cases[] = {
      {"with normals", creased,
       head + positions +
           "vn 0 0 -1\nvn 0 -0.6 0.8\nvn 0 -1 0\nf 1//1 3//1 2//1\nf 1//3 2//2 4//3\n"},
      {"without normals", withoutNormals(creased), head + positions + "f 1 3 2\nf 1 2 4\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(objOf(c.mesh, "pair"), c.text) << c.what;
}

// Every number of the "v" and "vn" lines reads back with strtod to the mesh's double.
TEST(WriterNormalsTest, ObjNumbersReadBackToTheMeshDoubles) {
  Solid mesh;
  // Values that a fixed number of decimals would spoil: thirds and sevenths, the smallest denormal
  // 5e-324, and 0.3 rounded to a float, which as a double is not 0.3.
  mesh.vertices = {{1.0 / 3.0, 0.1, -2.0 / 7.0},
                   {123456.789, -1e-7, 5e-324},
                   {static_cast<float>(0.3), 1e21, -0.0}};
  mesh.triangles = {{0, 1, 2}};
  mesh.normals = {unit({1, 2, 3}), unit({-0.1, 0.7, 1.0 / 3.0}), {0, 1, 0}};
  mesh.cornerNormals = {{0, 1, 2}};
  std::istringstream lines(objOf(mesh, "numbers"));
  std::vector<SolidVertex> vertices, normals;
  std::string line;
  while (std::getline(lines, line)) {
    // The space in each prefix keeps "v " from matching a "vn" line.
    const bool isVertex = line.rfind("v ", 0) == 0, isNormal = line.rfind("vn ", 0) == 0;
    if (!isVertex && !isNormal) continue;
    const char* p = line.c_str() + (isVertex ? 2 : 3);
    char* end = nullptr;
    std::array<double, 3> xyz{};
    for (double& value : xyz) {
      value = std::strtod(p, &end);
      // strtod leaves end at p when it finds no number, so a line with fewer than three stops the
      // test here.
      ASSERT_NE(end, p) << line;
      p = end;
    }
    EXPECT_EQ(*p, '\0') << line;
    (isVertex ? vertices : normals).push_back({xyz[0], xyz[1], xyz[2]});
  }
  const auto expectSame = [](const std::vector<SolidVertex>& read,
                             const std::vector<SolidVertex>& written, const char* what) {
    // A failure here returns from the lambda alone: it guards the indexing below, and the normals
    // are still compared after a vertex mismatch.
    ASSERT_EQ(read.size(), written.size()) << what;
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].x, written[i].x) << what << " " << i;
      EXPECT_EQ(read[i].y, written[i].y) << what << " " << i;
      EXPECT_EQ(read[i].z, written[i].z) << what << " " << i;
    }
  };
  expectSame(vertices, mesh.vertices, "v");
  expectSame(normals, mesh.normals, "vn");
}

}  // namespace
}  // namespace clayvane
