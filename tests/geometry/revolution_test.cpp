// Revolution sampling: the layout of the wireframe and the export grid, and the sampled values.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/revolution.h"
#include "shape/shape_store.h"

namespace clayvane {
namespace {

// Checks how a profile is turned about the Y axis into mesh points, sampled every 20 degrees. The
// wireframe holds one closed ring per vertex and then 18 meridians, each ended by a pen-up marker;
// the export grid holds 18 sectors with no markers. Most tests fill the global shapeStore, call a
// builder without arguments and read the mesh back through point(), while the last one passes its
// own profile and buffers. The factor is written out here so that expected values do not come from
// degToRad itself.
constexpr double kFactor = 0.01745352997645;

class RevolutionTest : public ::testing::Test {
 protected:
  void SetUp() override { shapeStore = ShapeStore{}; }

  static void setProfile(std::initializer_list<ProfileVertex> vertices) {
    shapeStore.profile.count = 0;
    for (const ProfileVertex& v : vertices) {
      shapeStore.profile.vertices[static_cast<std::size_t>(shapeStore.profile.count++)] = v;
    }
  }

  // Point k, 1-based as the layout is described.
  static const MeshPoint& point(int k) {
    return shapeStore.mesh.points[static_cast<std::size_t>(k - 1)];
  }

  static void expectSample(const MeshPoint& p, const ProfileVertex& v, double angleDeg) {
    // The vertex's x is the radius and angle 0 points along +z, so x follows the sine and z the
    // cosine; y is copied unchanged and compared exactly.
    EXPECT_DOUBLE_EQ(p.x, std::sin(angleDeg * kFactor) * v.x) << angleDeg;
    EXPECT_EQ(p.y, v.y) << angleDeg;
    EXPECT_DOUBLE_EQ(p.z, std::cos(angleDeg * kFactor) * v.x) << angleDeg;
  }
};

TEST(DegToRad, UsesTheStoredFactorNotPiOver180) {
  EXPECT_EQ(degToRad(1.0), 0.01745352997645);
  EXPECT_EQ(degToRad(180.0), 180.0 * 0.01745352997645);
  EXPECT_EQ(degToRad(-90.0), -90.0 * 0.01745352997645);
  // 180 times the factor is about 3.1416354, some 4.27e-5 above pi, so a switch to the exact value
  // would fail here.
  EXPECT_GT(std::fabs(degToRad(180.0) - 3.141592653589793), 4e-5);
}

TEST_F(RevolutionTest, WireframeLayoutForTwoAndThirteenVertices) {
  for (int n : {2, 13}) {
    shapeStore.profile.count = n;
    for (int i = 0; i < n; ++i) {
      shapeStore.profile.vertices[static_cast<std::size_t>(i)] = {10.0 + i, 20.0 + 3 * i};
    }
    buildWireframe();
    // The n rings take 19 points and a marker each, the 18 meridians n points and a marker: 20n +
    // 18(n + 1) = 38n + 18, or 94 for two vertices.
    ASSERT_EQ(shapeStore.mesh.count, 38 * n + 18) << n;

    int k = 1;
    for (int i = 0; i < n; ++i) {
      const ProfileVertex& v = shapeStore.profile.vertices[static_cast<std::size_t>(i)];
      // Step 19 is at 380 degrees, the direction of step 1 again, which closes the ring.
      for (int step = 1; step <= 19; ++step) {
        ASSERT_FALSE(isPenUp(point(k)));
        expectSample(point(k++), v, 20.0 * step);
      }
      EXPECT_TRUE(isPenUp(point(k++))) << "ring end " << i;
    }
    for (int sector = 1; sector <= 18; ++sector) {
      for (int i = 0; i < n; ++i) {
        expectSample(point(k++), shapeStore.profile.vertices[static_cast<std::size_t>(i)],
                     20.0 * sector);
      }
      EXPECT_TRUE(isPenUp(point(k++))) << "meridian end " << sector;
    }
    EXPECT_EQ(k - 1, shapeStore.mesh.count);
  }
}

TEST_F(RevolutionTest, TwoVertexWireframeMarkersSitAtTheDescribedPoints) {
  setProfile({{100.0, 50.0}, {100.0, 150.0}});
  buildWireframe();
  ASSERT_EQ(shapeStore.mesh.count, 94);
  for (int k = 1; k <= 94; ++k) {
    // Rings end at 20 and 40; after that each meridian is two points and a marker, so markers fall
    // at 43, 46 and so on up to 94.
    const bool marker = k == 20 || k == 40 || (k > 40 && (k - 40) % 3 == 0);
    EXPECT_EQ(isPenUp(point(k)), marker) << k;
  }
}

TEST_F(RevolutionTest, WireframeSetsThePreviewParameters) {
  setProfile({{1.0, 1.0}, {2.0, 2.0}});
  buildWireframe();
  EXPECT_EQ(shapeStore.preview.scaleX, 1.0);
  EXPECT_EQ(shapeStore.preview.scaleY, 0.8);
  // The middle of a screen with columns 0 to 639 and rows 0 to 349.
  EXPECT_EQ(shapeStore.preview.centerX, 319.5);
  EXPECT_EQ(shapeStore.preview.centerY, 174.5);
  EXPECT_EQ(shapeStore.preview.rotationStep, 10.0 * kFactor);
}

TEST_F(RevolutionTest, ExportGridIsSectorBySector) {
  for (int n : {2, 13}) {
    shapeStore.profile.count = n;
    for (int i = 0; i < n; ++i) {
      shapeStore.profile.vertices[static_cast<std::size_t>(i)] = {5.0 * i, 7.0 * i + 1.0};
    }
    buildExportGrid();
    ASSERT_EQ(shapeStore.mesh.count, 18 * n);
    for (int s = 1; s <= 18; ++s) {
      for (int i = 1; i <= n; ++i) {
        // Sectors follow one another with n points each: for n = 2, the first vertex of sector 3
        // is point 5.
        const MeshPoint& p = point((s - 1) * n + i);
        EXPECT_FALSE(isPenUp(p));
        expectSample(p, shapeStore.profile.vertices[static_cast<std::size_t>(i - 1)], 20.0 * s);
      }
    }
  }
}

TEST_F(RevolutionTest, RingClosesOnlyUpToTheInexactFactor) {
  setProfile({{100.0, 50.0}, {100.0, 150.0}});
  buildWireframe();
  EXPECT_NEAR(point(1).x, 34.20246, 5e-6);
  // A full turn with this factor overshoots by about 8.5e-5 radians, which at radius 100 moves x
  // by about 0.008. The last point is sampled like the others, not copied from the first.
  EXPECT_NEAR(point(19).x, 34.21049, 5e-6);
  EXPECT_NE(point(1).x, point(19).x);
}

TEST_F(RevolutionTest, HalfAndFullTurnHaveTinyOppositeSines) {
  setProfile({{1.0, 0.0}, {1.0, 1.0}});
  buildExportGrid();
  // With two vertices a sector, sector 9 (180 degrees) starts at point 17 and sector 18 (360
  // degrees) at point 35.
  const MeshPoint& at180 = point(8 * 2 + 1);
  const MeshPoint& at360 = point(17 * 2 + 1);
  EXPECT_NEAR(at180.x, -0.0000427, 1e-7);
  EXPECT_NEAR(at360.x, 0.0000855, 1e-7);
  EXPECT_NEAR(at360.z, 0.9999999963, 1e-10);
  EXPECT_LT(at180.x, 0.0);
  EXPECT_GT(at360.x, 0.0);
}

TEST_F(RevolutionTest, VertexOnTheAxisStaysOnTheAxisAndNegativeRadiusMirrors) {
  setProfile({{0.0, 80.0}, {60.0, 90.0}, {-60.0, 90.0}});
  // Both builders are overloaded, so the casts are needed to select the versions without
  // arguments.
  for (void (*build)() : {static_cast<void (*)()>(&buildWireframe),
                          static_cast<void (*)()>(&buildExportGrid)}) {
    build();
    for (int k = 1; k <= shapeStore.mesh.count; ++k) {
      const MeshPoint& p = point(k);
      if (isPenUp(p) || p.y != 80.0) continue;
      EXPECT_EQ(p.x, 0.0) << k;
      EXPECT_EQ(p.z, 0.0) << k;
    }
  }
  buildExportGrid();
  for (int s = 0; s < 18; ++s) {
    // Each sector has three points; the second has radius 60 and the third -60 at the same height,
    // so x and z are exact opposites.
    const MeshPoint& plus = point(s * 3 + 2);
    const MeshPoint& minus = point(s * 3 + 3);
    EXPECT_EQ(minus.x, -plus.x);
    EXPECT_EQ(minus.z, -plus.z);
    EXPECT_EQ(minus.y, plus.y);
  }
}

}  // namespace
}  // namespace clayvane

namespace clayvane {
namespace {

// The sampling works on the profile and buffers it is given: the shape store stays as it was,
// and the store's own operations give the same points.
TEST(RevolutionOfAGivenProfile, LeavesTheShapeStoreAlone) {
  shapeStore = ShapeStore{};
  shapeStore.profile.count = 2;
  shapeStore.profile.vertices[0] = {5, 6};
  shapeStore.profile.vertices[1] = {7, 8};
  Profile profile;
  profile.count = 3;
  profile.vertices[0] = {30, 40};
  profile.vertices[1] = {60, 90};
  profile.vertices[2] = {20, 200};
  MeshBuffer grid;
  MeshBuffer wireframe;
  PreviewParameters preview;
  buildExportGrid(profile, grid);
  buildWireframe(profile, wireframe, preview);
  // The store was cleared, so a count of 0 and a scaleY of 0 show that neither builder wrote to
  // it; a wireframe built there would have set scaleY to 0.8.
  EXPECT_EQ(shapeStore.mesh.count, 0);
  EXPECT_EQ(shapeStore.preview.scaleY, 0.0);
  EXPECT_EQ(shapeStore.profile.vertices[0].x, 5);

  // Now the same profile goes through the store, and the builders without arguments must give
  // matching results.
  shapeStore.profile = profile;
  buildExportGrid();
  ASSERT_EQ(shapeStore.mesh.count, grid.count);
  EXPECT_EQ(grid.count, kWorldSectors * 3);
  for (int k = 0; k < grid.count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(grid.points[i].x, shapeStore.mesh.points[i].x) << k;
    EXPECT_EQ(grid.points[i].z, shapeStore.mesh.points[i].z) << k;
  }
  buildWireframe();
  EXPECT_EQ(shapeStore.mesh.count, wireframe.count);
  EXPECT_EQ(shapeStore.preview.scaleY, preview.scaleY);
}

}  // namespace
}  // namespace clayvane
