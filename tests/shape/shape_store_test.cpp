// The shape store: clearing, PenUp markers and their exact recognition.
#include <gtest/gtest.h>

#include <cmath>

#include "shape/shape_store.h"

namespace clayvane {
namespace {

// The store is a global shared by the whole program, so a fresh ShapeStore is assigned before each
// test; otherwise counts, names and points set by one test would show up in the next.
class ShapeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { shapeStore = ShapeStore{}; }
};

// Clearing resets the counts and the preview page only. The old entries stay in the arrays, so
// readers must go by the count and never by what a slot holds.
TEST_F(ShapeStoreTest, ClearShapeEmptiesProfileAndMeshButKeepsNamesAndValues) {
  shapeStore.profile.count = 5;
  shapeStore.profile.vertices[0] = {12.0, 34.0};
  shapeStore.mesh.count = 40;
  shapeStore.mesh.points[0] = {1.0, 2.0, 3.0};
  shapeStore.previewPage = 1;
  shapeStore.currentFileName = "VASE";
  shapeStore.currentDirectory = "C:\\POTS";

  clearShape();

  EXPECT_EQ(shapeStore.profile.count, 0);
  EXPECT_EQ(shapeStore.mesh.count, 0);
  EXPECT_EQ(shapeStore.previewPage, 0);
  EXPECT_EQ(shapeStore.currentFileName, "VASE");
  EXPECT_EQ(shapeStore.currentDirectory, "C:\\POTS");
  EXPECT_EQ(shapeStore.profile.vertices[0].x, 12.0);
  EXPECT_EQ(shapeStore.mesh.points[0].z, 3.0);
}

TEST_F(ShapeStoreTest, AppendPenUpStoresMarkerUnderTheNewCount) {
  shapeStore.mesh.count = 2;
  // With a count of 2, index 2 is the first free slot. It is filled beforehand so that the checks
  // below prove it was overwritten.
  shapeStore.mesh.points[2] = {5.0, 6.0, 7.0};

  appendPenUp();

  ASSERT_EQ(shapeStore.mesh.count, 3);
  const MeshPoint& marker = shapeStore.mesh.points[2];
  EXPECT_EQ(marker.x, -32768.0);
  EXPECT_EQ(marker.y, -32768.0);
  EXPECT_EQ(marker.z, -32768.0);
  EXPECT_TRUE(isPenUp(marker));
}

TEST_F(ShapeStoreTest, AppendPenUpNeverWritesPastTheCapacity) {
  // One slot is free: the first append takes it, and the second finds the count at capacity and
  // must change nothing.
  shapeStore.mesh.count = MaxMeshPoints - 1;
  appendPenUp();
  EXPECT_EQ(shapeStore.mesh.count, MaxMeshPoints);
  EXPECT_TRUE(isPenUp(shapeStore.mesh.points[MaxMeshPoints - 1]));
  appendPenUp();
  EXPECT_EQ(shapeStore.mesh.count, MaxMeshPoints);
}

TEST(IsPenUp, OnlyAllThreeCoordinatesExactlyAtTheMarkerValue) {
  const double m = -32768.0;
  // The closest double to the marker on the side of zero; a comparison with any tolerance would
  // wrongly accept it.
  const double near = std::nextafter(m, 0.0);
  struct Case {
    double x, y, z;
    bool expected;
  };
  const Case cases[] = {
      {m, m, m, true},    {near, m, m, false}, {m, near, m, false},     {m, m, near, false},
      {m, m, 0.0, false}, {0.0, m, m, false},  {m, m, -32769.0, false}, {0.0, 0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPenUp(c.x, c.y, c.z), c.expected) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(isPenUp(MeshPoint{c.x, c.y, c.z}), c.expected);
  }
}

}  // namespace
}  // namespace clayvane
