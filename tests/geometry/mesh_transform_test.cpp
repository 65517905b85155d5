// Centring and rotation of the mesh: markers untouched, boxes symmetric, turns in the right sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geometry/mesh_transform.h"
#include "shape/shape_store.h"

namespace clayvane {
namespace {

// Checks that centring and rotating the mesh in the global shapeStore change its drawn points and
// leave the pen-up markers between them alone. SetUp clears the store, setMesh loads points into
// it, and the tests then call centerMesh or rotateMesh and read the result through at(). Rotation
// turns about the origin and then centres the mesh again, so its expected values include both
// steps.
class MeshTransformTest : public ::testing::Test {
 protected:
  void SetUp() override { shapeStore = ShapeStore{}; }

  static void setMesh(std::initializer_list<MeshPoint> points) {
    shapeStore.mesh.count = 0;
    for (const MeshPoint& p : points) {
      // The count serves as the write index and grows with each point, so it is right when the
      // loop ends; the points must fit the buffer.
      shapeStore.mesh.points[static_cast<std::size_t>(shapeStore.mesh.count++)] = p;
    }
  }
  static MeshPoint& at(int index) {
    return shapeStore.mesh.points[static_cast<std::size_t>(index)];
  }

  static void expectSymmetricBox() {
    double low[3] = {1e300, 1e300, 1e300};
    double high[3] = {-1e300, -1e300, -1e300};
    for (int k = 0; k < shapeStore.mesh.count; ++k) {
      const MeshPoint& p = at(k);
      // Markers hold -32768 in each coordinate and would otherwise become the low end of every
      // box.
      if (isPenUp(p)) continue;
      const double c[3] = {p.x, p.y, p.z};
      for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], c[i]);
        high[i] = std::max(high[i], c[i]);
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(low[i], -high[i], 1e-9) << "coordinate " << i;
  }
};

// Markers sit at indices 2 and 5; the other five points give boxes that are off centre in x, y and
// z.
const MeshPoint kSample[] = {
    {34.0, 50.0, 94.0},   {-100.0, 150.0, 3.0}, PenUp,
    {7.5, -20.0, -64.25}, {0.0, 10.0, 0.0},     PenUp,
    {250.0, 349.0, -1.0},
};

TEST_F(MeshTransformTest, CenteringMakesEveryBoxSymmetricAndLeavesMarkers) {
  setMesh({kSample[0], kSample[1], kSample[2], kSample[3], kSample[4], kSample[5], kSample[6]});
  centerMesh();
  expectSymmetricBox();
  EXPECT_TRUE(isPenUp(at(2)));
  EXPECT_TRUE(isPenUp(at(5)));
  // The box of x is [-100, 250], so every x moves by -75.
  EXPECT_EQ(at(0).x, 34.0 - 75.0);
  EXPECT_EQ(at(1).x, -175.0);
}

TEST_F(MeshTransformTest, MarkersSurviveManyRotationsAndCentrings) {
  setMesh({kSample[0], kSample[1], kSample[2], kSample[3], kSample[4], kSample[5], kSample[6]});
  for (int round = 0; round < 200; ++round) {
    // Cycles through axes 1, 2 and 3 while the angle alternates, so each axis gets both angles:
    // round 0 turns axis 1 by 0.1745 and round 3 turns it by -0.3.
    rotateMesh(1 + round % 3, round % 2 == 0 ? 0.1745 : -0.3);
    centerMesh();
  }
  for (int k : {2, 5}) {
    EXPECT_EQ(at(k).x, -32768.0);
    EXPECT_EQ(at(k).y, -32768.0);
    EXPECT_EQ(at(k).z, -32768.0);
  }
  for (int k : {0, 1, 3, 4, 6}) EXPECT_FALSE(isPenUp(at(k))) << k;
  expectSymmetricBox();
}

TEST_F(MeshTransformTest, SharedCoordinateCentresToZeroAndOnePointGoesToTheOrigin) {
  setMesh({{3.0, 42.0, 1.0}, {-9.0, 42.0, 5.0}, PenUp, {4.0, 42.0, 2.0}});
  centerMesh();
  // The box of y is [42, 42], so its middle is 42 and the shift gives exactly 0.
  for (int k : {0, 1, 3}) EXPECT_EQ(at(k).y, 0.0) << k;

  setMesh({{12.5, -7.0, 300.0}});
  centerMesh();
  EXPECT_EQ(at(0).x, 0.0);
  EXPECT_EQ(at(0).y, 0.0);
  EXPECT_EQ(at(0).z, 0.0);
}

TEST_F(MeshTransformTest, EmptyOrMarkerOnlyMeshIsLeftAlone) {
  shapeStore.mesh.count = 0;
  centerMesh();
  rotateMesh(2, 1.0);
  EXPECT_EQ(shapeStore.mesh.count, 0);

  setMesh({PenUp, PenUp});
  // Markers alone form no box, so the centring after the turn has nothing to shift by.
  rotateMesh(3, 0.5);
  EXPECT_TRUE(isPenUp(at(0)));
  EXPECT_TRUE(isPenUp(at(1)));
}

TEST_F(MeshTransformTest, QuarterTurnMovesTheFirstCoordinateOfThePairTowardsTheSecond) {
  const double r = 80.0;
  const double quarter = std::acos(0.0);
  struct Case {
    int axis;
    MeshPoint from, to;
  };
  // Axis 1 takes y towards z, axis 2 takes x towards z and axis 3 takes x towards y.
  const Case cases[] = {
      {1, {0.0, r, 0.0}, {0.0, 0.0, r}},
      {2, {r, 0.0, 0.0}, {0.0, 0.0, r}},
      {3, {r, 0.0, 0.0}, {0.0, r, 0.0}},
  };
  for (const Case& c : cases) {
    // A pair mirrored through the origin keeps the box centred, so centring moves nothing.
    setMesh({c.from, PenUp, {-c.from.x, -c.from.y, -c.from.z}});
    rotateMesh(c.axis, quarter);
    EXPECT_NEAR(at(0).x, c.to.x, 1e-12) << "axis " << c.axis;
    EXPECT_NEAR(at(0).y, c.to.y, 1e-12) << "axis " << c.axis;
    EXPECT_NEAR(at(0).z, c.to.z, 1e-12) << "axis " << c.axis;
    EXPECT_NEAR(at(2).x, -c.to.x, 1e-12);
    EXPECT_NEAR(at(2).y, -c.to.y, 1e-12);
    EXPECT_NEAR(at(2).z, -c.to.z, 1e-12);
    EXPECT_TRUE(isPenUp(at(1)));
  }
}

TEST_F(MeshTransformTest, RotationRecentresAnOffCentreMesh) {
  setMesh({{100.0, 0.0, 0.0}, {110.0, 0.0, 0.0}});
  // The quarter turn puts the points at y 100 and 110; centring then subtracts 105, which leaves
  // -5 and 5.
  rotateMesh(3, std::acos(0.0));
  EXPECT_NEAR(at(0).x, 0.0, 1e-12);
  EXPECT_NEAR(at(0).y, -5.0, 1e-12);
  EXPECT_NEAR(at(1).y, 5.0, 1e-12);
  EXPECT_EQ(at(0).z, 0.0);
}

}  // namespace
}  // namespace clayvane
