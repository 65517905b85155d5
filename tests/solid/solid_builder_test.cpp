// The mesh of a profile against the solid computed from the profile alone: volume and area,
// counts, poles, caps, parts, seams, winding and both drawing orders.
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "solid/solid_check.h"
#include "solid/solid_export.h"
#include "solid_test_support.h"
#include "revolution_reference.h"

namespace clayvane::test {
namespace {

struct SolidCase {
  const char* name;
  Points points;
  int segments = kWorldSectors;
  double scale = 1.0;
  int parts = 1;
};

const SolidCase kSolids[] = {
    {"prism", {{100, 50}, {100, 150}}},
    {"both ends on the axis", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}},
    {"one end on the axis", {{80, 40}, {60, 100}, {70, 200}, {0, 210}}},
    {"neither end (vase, lip to foot)", {{90, 30}, {60, 100}, {40, 200}, {50, 260}}},
    {"neither end (vase, foot to lip)", {{50, 260}, {40, 200}, {60, 100}, {90, 30}}},
    {"thirteen vertices",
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
      {0, 30}}},
    {"repeated points", {{0, 40}, {0, 40}, {60, 80}, {60, 80}, {60, 80}, {90, 200}, {0, 260}}},
    {"waist on the axis", {{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}}, 18, 1.0, 2},
    {"three segments", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, 3},
    {"1024 segments", {{0, 40}, {60, 80}, {90, 200}, {0, 260}}, 1024},
    {"scale a quarter", {{90, 30}, {60, 100}, {40, 200}, {50, 430}}, 18, 0.25},
    {"scale 3.7", {{90, 30}, {60, 100}, {40, 200}, {50, 430}}, 40, 3.7},
    {"overhang (outline goes back up)",
     {{0, 100}, {80, 100}, {80, 20}, {60, 20}, {60, 80}, {0, 80}}},
};

Points withoutRepeats(const Points& points) {
  Points out;
  for (const auto& p : points)
    if (out.empty() || out.back() != p) out.push_back(p);
  return out;
}

TEST(SolidBuilder, VolumeAndAreaMatchTheSolidOfTheProfile) {
  for (const SolidCase& c : kSolids) {
    SCOPED_TRACE(c.name);
    SolidWorkspace workspace;
    std::string reason;
    ASSERT_EQ(
        buildCheckedSolid(profileFrom(c.points), doubles(c.segments, c.scale), workspace, reason),
        SolidStatus::Done)
        << reason;
    const SolidMeasures m = measureSolid(workspace.mesh);
    const ReferenceSolid ref = referenceSolid(withoutRepeats(c.points), c.segments, c.scale);
    EXPECT_NEAR(m.volume, ref.volume, 1e-9 * ref.volume);
    EXPECT_NEAR(m.area, ref.area, 1e-9 * ref.area);
    EXPECT_EQ(static_cast<int>(m.parts), c.parts);
    EXPECT_EQ(ref.parts, c.parts);
    EXPECT_EQ(m.min.y, 0.0);  // the lowest point at height 0
    // The axis through the origin: the box is centred on it up to the ring's own asymmetry.
    EXPECT_LE(m.min.x, 0.0);
    EXPECT_GE(m.max.x, 0.0);

    // The same solid in 32-bit floats, to their precision.
    ASSERT_EQ(
        buildCheckedSolid(profileFrom(c.points), singles(c.segments, c.scale), workspace, reason),
        SolidStatus::Done)
        << reason;
    const SolidMeasures f = measureSolid(workspace.mesh);
    EXPECT_NEAR(f.volume, ref.volume, 1e-6 * ref.volume);
    EXPECT_NEAR(f.area, ref.area, 1e-6 * ref.area);
  }
}

TEST(SolidBuilder, WorkedPrismHasItsKnownVolumeCountsAndHeights) {
  SolidWorkspace workspace;
  std::string reason;
  ASSERT_EQ(buildCheckedSolid(profileFrom({{100, 50}, {100, 150}}), doubles(), workspace, reason),
            SolidStatus::Done);
  const Solid& mesh = workspace.mesh;
  // Two rings of 18 and two cap centres; 36 wall and 2 x 18 cap triangles.
  EXPECT_EQ(mesh.vertices.size(), 38u);
  EXPECT_EQ(mesh.triangles.size(), 72u);
  const SolidMeasures m = measureSolid(mesh);
  const double expected = 18 * 0.5 * std::sin(20.0 * std::numbers::pi / 180.0) * 100 * 100 * 100;
  EXPECT_NEAR(m.volume, expected, 1e-9 * expected);
  EXPECT_EQ(m.min.y, 0.0);
  EXPECT_EQ(m.max.y, 100.0);
  EXPECT_EQ(m.max.x, 100.0);  // sector 0 at angle 0
  // Row 50 is the top: its ring is at height 100.
  std::set<double> heights;
  for (const SolidVertex& v : mesh.vertices) heights.insert(v.y);
  EXPECT_EQ(heights, (std::set<double>{0.0, 100.0}));
}

TEST(SolidBuilder, SectorsSitAtTheirExactAnglesAndTheSeamIsWelded) {
  SolidWorkspace workspace;
  std::string reason;
  ASSERT_EQ(
      buildCheckedSolid(profileFrom({{0, 0}, {50, 10}, {0, 20}}), doubles(7), workspace, reason),
      SolidStatus::Done);
  const Solid& mesh = workspace.mesh;
  ASSERT_EQ(mesh.vertices.size(), 9u);  // two poles and one ring of 7
  int ringVertices = 0;
  for (const SolidVertex& v : mesh.vertices) {
    if (v.x == 0.0 && v.z == 0.0) continue;
    const double angle = std::atan2(v.z, v.x);
    const double k = angle / (2 * std::numbers::pi / 7);
    EXPECT_NEAR(k, std::round(k), 1e-12);
    EXPECT_NEAR(std::hypot(v.x, v.z), 50.0, 1e-12);
    ++ringVertices;
  }
  EXPECT_EQ(ringVertices, 7);
  EXPECT_EQ(mesh.triangles.size(), 14u);
}

// One pole vertex for a point on the axis, one centre for each cap, and no two vertices of a
// part in the same place.
TEST(SolidBuilder, PolesAndCapCentresAreSingleVertices) {
  for (const SolidCase& c : kSolids) {
    SCOPED_TRACE(c.name);
    SolidWorkspace workspace;
    std::string reason;
    ASSERT_EQ(
        buildCheckedSolid(profileFrom(c.points), singles(c.segments, c.scale), workspace, reason),
        SolidStatus::Done);
    for (const SolidPart& part : workspace.mesh.parts) {
      std::set<std::tuple<double, double, double>> seen;
      for (std::uint32_t v = part.firstVertex; v < part.firstVertex + part.vertexCount; ++v) {
        const SolidVertex& p = workspace.mesh.vertices[v];
        EXPECT_TRUE(seen.insert({p.x, p.y, p.z}).second) << "vertex " << v;
      }
    }
  }
}

TEST(SolidBuilder, WaistOnTheAxisGivesTwoPartsThatMeetAtOnePoint) {
  SolidWorkspace workspace;
  std::string reason;
  ASSERT_EQ(buildCheckedSolid(profileFrom({{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}}),
                             doubles(), workspace, reason),
            SolidStatus::Done);
  const Solid& mesh = workspace.mesh;
  ASSERT_EQ(mesh.parts.size(), 2u);
  // Each part has its own pole at the waist (height 190 - 100 = 90).
  int poles = 0;
  for (const SolidVertex& v : mesh.vertices) poles += v.x == 0.0 && v.z == 0.0 && v.y == 90.0;
  EXPECT_EQ(poles, 2);
  for (const SolidPart& part : mesh.parts) {
    for (std::uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
      const SolidTriangle& tri = mesh.triangles[t];
      for (const std::uint32_t v : {tri.a, tri.b, tri.c}) {
        EXPECT_GE(v, part.firstVertex);
        EXPECT_LT(v, part.firstVertex + part.vertexCount);
      }
    }
  }
}

TEST(SolidBuilder, BothDrawingOrdersGiveTheSameMesh) {
  const Points outlines[] = {
      {{90, 30}, {60, 100}, {40, 200}, {50, 260}},
      {{0, 40}, {60, 80}, {90, 200}, {0, 260}},
      {{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}},
      {{80, 40}, {80, 40}, {60, 100}, {70, 200}, {0, 210}},
  };
  for (const Points& points : outlines) {
    SolidWorkspace a, b;
    std::string reason;
    ASSERT_EQ(buildCheckedSolid(profileFrom(points), singles(), a, reason), SolidStatus::Done);
    ASSERT_EQ(buildCheckedSolid(profileFrom(reversed(points)), singles(), b, reason),
              SolidStatus::Done);
    ASSERT_EQ(a.mesh.vertices.size(), b.mesh.vertices.size());
    ASSERT_EQ(a.mesh.triangles.size(), b.mesh.triangles.size());
    for (std::size_t i = 0; i < a.mesh.vertices.size(); ++i) {
      EXPECT_EQ(a.mesh.vertices[i].x, b.mesh.vertices[i].x);
      EXPECT_EQ(a.mesh.vertices[i].y, b.mesh.vertices[i].y);
      EXPECT_EQ(a.mesh.vertices[i].z, b.mesh.vertices[i].z);
    }
    for (std::size_t i = 0; i < a.mesh.triangles.size(); ++i) {
      EXPECT_EQ(a.mesh.triangles[i].a, b.mesh.triangles[i].a);
      EXPECT_EQ(a.mesh.triangles[i].b, b.mesh.triangles[i].b);
      EXPECT_EQ(a.mesh.triangles[i].c, b.mesh.triangles[i].c);
    }
  }
}

// Points that differ in the file's doubles but not in its 32-bit floats are one point, also
// when only some of their ring vertices coincide; neighbours a few float steps apart are either
// one point or refused as too close, never a mesh with a zero-area or sliver triangle.
TEST(SolidBuilder, PointsEqualInTheFilesPrecisionAreOnePoint) {
  SolidWorkspace workspace;
  std::string reason;
  ASSERT_EQ(buildCheckedSolid(profileFrom({{100, 50}, {100.000001, 50.0000001}, {100, 150}}),
                             singles(), workspace, reason),
            SolidStatus::Done)
      << reason;
  EXPECT_EQ(workspace.mesh.vertices.size(), 38u);
  for (int ulps = 1; ulps <= 8; ++ulps) {
    for (const int segments : {8, 18, 1024}) {
      const double r = std::nextafter(100.0f, 200.0f) - 100.0f;
      const Points points{{0, 150}, {100, 50}, {100 + ulps * r, 50}, {0, 40}};
      const SolidStatus status =
          buildCheckedSolid(profileFrom(points), singles(segments), workspace, reason);
      if (status != SolidStatus::Done) {
        EXPECT_EQ(status, SolidStatus::Refused) << ulps << " ulps, " << segments;
        EXPECT_EQ(reason, "points closer together than the file's numbers can keep apart");
      }
    }
  }
  // Scaling that makes two rows one height at float precision.
  ASSERT_EQ(buildCheckedSolid(profileFrom({{100, 50}, {100, 50 + 1e-9}, {100, 150}}), singles(),
                             workspace, reason),
            SolidStatus::Done)
      << reason;
  EXPECT_EQ(workspace.mesh.vertices.size(), 38u);
}

}  // namespace
}  // namespace clayvane::test
