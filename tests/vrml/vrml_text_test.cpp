// The world's text: the worked two-vertex example byte for byte, line ends, counts and signs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/revolution.h"
#include "shape/shape_store.h"
#include "text/product_info.h"
#include "vrml/vrml_text.h"

namespace clayvane {
namespace {

// Compares the text of an exported world with literal lines: layout, coordinates, face indices and
// line ends. Most tests put a profile into the global shapeStore, let buildExportGrid turn it into
// shapeStore.mesh, and hand that mesh to the writer with the vertex count. The text then comes
// back as a list of lines without their CR LF. For n vertices it has 25 lines up to the first
// point, 18n points, 4 lines between the lists, 18(n - 1) face lines and 3 closing lines, and the
// indices used below are built from these numbers.
class VrmlTextTest : public ::testing::Test {
 protected:
  // The store is global and outlives a test, so it is reset to keep one test's profile and mesh
  // out of the next.
  void SetUp() override { shapeStore = ShapeStore{}; }

  // Builds the export grid of the given profile and returns the text split at CR LF.
  static std::vector<std::string> exportLines(std::initializer_list<ProfileVertex> vertices) {
    // The count doubles as the write index in the loop, so it must start at 0. A list may hold at
    // most the 13 vertices a profile takes.
    shapeStore.profile.count = 0;
    for (const ProfileVertex& v : vertices) {
      shapeStore.profile.vertices[static_cast<std::size_t>(shapeStore.profile.count++)] = v;
    }
    buildExportGrid();
    return splitLines(vrmlText(shapeStore.mesh, shapeStore.profile.count));
  }

  // Every line must end in CR LF and hold no other CR or LF.
  static std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "text does not end with CR LF";
      // EXPECT_NE does not stop the function. Without this break, npos + 2 would wrap to 1 and the
      // loop would scan the text again.
      if (end == std::string::npos) break;
      const std::string line = text.substr(start, end - start);
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
      lines.push_back(line);
      // After the final CR LF start equals the size, so no empty line is added at the end.
      start = end + 2;
    }
    return lines;
  }
};

TEST_F(VrmlTextTest, WorkedTwoVertexExample) {
  const std::vector<std::string> lines = exportLines({{100.0, 50.0}, {100.0, 150.0}});
  // Two vertices give 25 + 36 + 4 + 18 + 3 lines. ASSERT stops the test here, before a shorter
  // list could be indexed out of range.
  ASSERT_EQ(lines.size(), 86U);

  // The numbers count lines from 1, and point k stands at 26 + k. Sector s is turned by 20(s + 1)
  // degrees, so 26 is (100 sin 20, 50, 100 cos 20), 42 is point 16 at the half turn and 61 is
  // point 35 at the full turn. The last faces join sector 17 to points 0 and 1.
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "#VRML V1.0 ascii"},
      {2, "#  This file was created with:"},
      {4, std::string("#  ") + kProductWebAddress},
      {6, "Separator {"},
      {7, "  DirectionalLight{ direction 0 0 -0.5 }"},
      {8, "  MatrixTransform{"},
      {9, "        matrix 1  0  0 0"},
      {10, "               0 -1  0 0"},
      {11, "               0  0 -1 0"},
      {12, "               0  0  0 1"},
      {13, "  }"},
      {14, "  ShapeHints {"},
      {15, "    vertexOrdering COUNTERCLOCKWISE"},
      {16, "    shapeType      SOLID"},
      {17, "    faceType       CONVEX"},
      {18, "  }"},
      {19, "  Material {"},
      {20, "    ambientColor 0.25 0.25 0.25"},
      {21, "    diffuseColor 1 1 1"},
      {22, "  }"},
      {23, "  Separator {"},
      {24, "    Coordinate3 {"},
      {25, "    point ["},
      {26, "             34.2 50.0 94.0,"},
      {42, "             -0.0 50.0 -100.0,"},
      {61, "              0.0 150.0 100.0 ]"},
      {62, "    }"},
      {63, "  MaterialBinding { value OVERALL }"},
      {64, "  IndexedFaceSet {"},
      {65, "    coordIndex ["},
      {66, "          0,2,1,-1,1,2,3,-1,"},
      {67, "          2,4,3,-1,3,4,5,-1,"},
      {82, "          32,34,33,-1,33,34,35,-1,"},
      {83, "          34,0,35,-1,35,0,1,-1 ]"},
      {84, "    }"},
      {85, "  }"},
      {86, "}"},
  };
  for (const auto& [number, text] : expected) EXPECT_EQ(lines[number - 1], text) << number;

  // Lines 3 and 5 carry no text of their own but must stay comments for a VRML reader.
  EXPECT_EQ(lines[2], std::string("#  ") + kProductName + " " + kProductVersion);
  EXPECT_EQ(lines[4], "#");

  // Point lines: 12 spaces, three fields of at least 4 characters each after a space.
  for (std::size_t k = 26; k <= 61; ++k) {
    const std::string& line = lines[k - 1];
    // The thirteenth space is the separator before the first field. A short value is padded
    // further, so 0.0 follows fourteen spaces.
    EXPECT_EQ(line.substr(0, 13), std::string(13, ' ')) << k;
    EXPECT_EQ(line.back(), k == 61 ? ']' : ',') << k;
  }
}

TEST_F(VrmlTextTest, ThirteenVerticesGiveAllPointsAndFaces) {
  std::initializer_list<ProfileVertex> profile = {
      {40, 300}, {60, 290}, {70, 260}, {65, 220}, {50, 180}, {45, 150}, {55, 120},
      {75, 100}, {90, 80},  {95, 60},  {85, 45},  {70, 40},  {0, 30}};
  const std::vector<std::string> lines = exportLines(profile);
  ASSERT_EQ(lines.size(), 25U + 234U + 4U + 216U + 3U);
  EXPECT_EQ(lines[25 + 233], "              0.0 30.0  0.0 ]");
  EXPECT_EQ(lines[25 + 234], "    }");
  // Sector 17 wraps to sector 0: the last face joins vertices 11 and 12 of both.
  EXPECT_EQ(lines[25 + 234 + 4 + 215], "          232,11,233,-1,233,11,12,-1 ]");
  // Vertex i of sector s is point 13s + i, and its neighbour in the next sector is 13 higher. One
  // line holds the two triangles between vertices i and i + 1 of both sectors.
  EXPECT_EQ(lines[25 + 234 + 4], "          0,13,1,-1,1,13,14,-1,");
  EXPECT_EQ(lines[25 + 234 + 4 + 214], "          231,10,232,-1,232,10,11,-1,");
}

TEST_F(VrmlTextTest, SignsOfTheHalfAndFullTurnAndOfTheAxis) {
  // Radii near the 1170-pixel bound where the half turn's tiny negative x reaches -0.05.
  const std::vector<std::string> lines =
      exportLines({{0.0, 10.0}, {1000.0, 20.0}, {1169.0, 30.0}, {1175.0, 40.0}});
  // Skips the 25 lines before the points, then four points for each sector. Sector 8 is the half
  // turn and sector 17 the full turn.
  const auto point = [&](int sector, int vertex) {
    return lines[static_cast<std::size_t>(25 + sector * 4 + vertex)];
  };
  // On the axis x and z must print without a minus sign, although a plain product of 0.0 and a
  // negative sine or cosine would be negative zero.
  for (int s = 0; s < 18; ++s) EXPECT_EQ(point(s, 0), "              0.0 10.0  0.0,") << s;
  // Columns 12 to 16 hold the separator and the four characters of x. At radius 1000 the half turn
  // still rounds to -0.0, while the full turn already gives 0.1.
  EXPECT_EQ(point(8, 1).substr(12, 5), " -0.0");
  EXPECT_EQ(point(8, 2).substr(12, 5), " -0.0");
  EXPECT_EQ(point(8, 3).substr(12, 5), " -0.1");
  EXPECT_EQ(point(17, 1).substr(12, 5), "  0.1");
  EXPECT_EQ(point(17, 2).substr(12, 5), "  0.1");
}

TEST_F(VrmlTextTest, LineSinkSeesExactlyTheLinesOfTheText) {
  const std::vector<std::string> lines = exportLines({{12.25, 7.5}, {-3.0, 0.0}, {0.0, 349.0}});
  std::vector<std::string> seen;
  // The sink gets lines without CR LF. They are copied into strings, so the comparison does not
  // depend on a view outliving its call.
  writeVrmlLines(shapeStore.mesh, shapeStore.profile.count,
                 [&seen](std::string_view line) { seen.emplace_back(line); });
  EXPECT_EQ(seen, lines);
}

TEST_F(VrmlTextTest, AppendKeepsWhatTheStringHeld) {
  // Called only to fill shapeStore.mesh; the returned lines are not needed.
  exportLines({{100.0, 50.0}, {100.0, 150.0}});
  std::string out = "prefix";
  appendVrmlText(shapeStore.mesh, 2, out);
  EXPECT_EQ(out, "prefix" + vrmlText(shapeStore.mesh, 2));
}

TEST_F(VrmlTextTest, HugeCoordinatesAreWrittenInFull) {
  const double big = 1.7014118346031449e+38;
  shapeStore.profile = Profile{};
  // The mesh is filled by hand, without buildExportGrid. With a vertex count of 1 there is one
  // point line and no face line.
  shapeStore.mesh.count = 1;
  shapeStore.mesh.points[0] = {-big, big, 0.25};
  const std::vector<std::string> lines = splitLines(vrmlText(shapeStore.mesh, 1));
  ASSERT_EQ(lines.size(), 25U + 1U + 4U + 3U);
  // Fields grow past their four characters instead of being cut. The exact tie 0.25 must round up
  // to 0.3, where rounding ties to even would give 0.2.
  EXPECT_EQ(lines[25], std::string(12, ' ') + " -170141183460314489226776631181521715200.0" +
                           " 170141183460314489226776631181521715200.0  0.3 ]");
}

}  // namespace
}  // namespace clayvane
