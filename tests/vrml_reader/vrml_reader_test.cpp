// Exported worlds read by a real VRML 1.0 reader (Coin3D): they parse without a single message
// and hold the expected points and triangles.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoMemoryError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>
#include <vector>

#include "cli/export_world.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

std::vector<std::string> messages;

void collectMessage(const SoError* error, void*) {
  messages.emplace_back(error->getDebugString().getString());
}

void countTriangle(void* count, SoCallbackAction*, const SoPrimitiveVertex*,
                   const SoPrimitiveVertex*, const SoPrimitiveVertex*) {
  ++*static_cast<int*>(count);
}

template <typename Node>
Node* findNode(SoNode* root) {
  SoSearchAction search;
  search.setType(Node::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
  const SoPathList& paths = search.getPaths();
  EXPECT_EQ(paths.getLength(), 1) << Node::getClassTypeId().getName().getString();
  if (paths.getLength() < 1) return nullptr;
  return static_cast<Node*>(paths[0]->getTail());
}

class VrmlReaderTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    SoDebugError::setHandlerCallback(collectMessage, nullptr);
    SoReadError::setHandlerCallback(collectMessage, nullptr);
    SoMemoryError::setHandlerCallback(collectMessage, nullptr);
  }
  void SetUp() override { messages.clear(); }
};

// A profile of count vertices, like one drawn in the editor: radii and rows in whole pixels.
Profile drawnProfile(int count) {
  Profile profile;
  for (int i = 0; i < count; ++i)
    profile.vertices[static_cast<std::size_t>(i)] = {20.0 + 9.0 * (i % 5), 40.0 + 21.0 * i};
  profile.count = count;
  return profile;
}

TEST_P(VrmlReaderTest, ReadsTheWorldWithoutAMessage) {
  const int n = GetParam();
  const std::vector<std::uint8_t> bytes = encodeShapeFile(drawnProfile(n));
  std::string world;
  std::string reason;
  ASSERT_TRUE(appendWorldText(bytes, world, reason)) << reason;

  SoInput input;
  input.setBuffer(world.data(), world.size());
  SoSeparator* root = SoDB::readAll(&input);
  ASSERT_NE(root, nullptr);
  root->ref();
  EXPECT_TRUE(input.isFileVRML1());

  SoCoordinate3* coordinates = findNode<SoCoordinate3>(root);
  SoIndexedFaceSet* faces = findNode<SoIndexedFaceSet>(root);
  ASSERT_NE(coordinates, nullptr);
  ASSERT_NE(faces, nullptr);

  const int points = coordinates->point.getNum();
  EXPECT_EQ(points, 18 * n);
  // The first point is the first vertex turned 20 degrees: (sin 20 x, y, cos 20 x).
  const SbVec3f first = coordinates->point[0];
  EXPECT_NEAR(first[0], 6.8, 1e-5);
  EXPECT_NEAR(first[1], 40.0, 1e-5);
  EXPECT_NEAR(first[2], 18.8, 1e-5);

  // Faces of the index list: runs closed by -1, each of 3 indices inside the points.
  const int indexCount = faces->coordIndex.getNum();
  const int32_t* index = faces->coordIndex.getValues(0);
  int triangles = 0;
  int run = 0;
  for (int i = 0; i < indexCount; ++i) {
    if (index[i] == -1) {
      EXPECT_EQ(run, 3) << "face ending at " << i;
      ++triangles;
      run = 0;
      continue;
    }
    EXPECT_GE(index[i], 0);
    EXPECT_LT(index[i], points);
    ++run;
  }
  EXPECT_EQ(run, 0);
  EXPECT_EQ(triangles, 2 * 18 * (n - 1));

  // The reader's own triangulation of the shape agrees.
  int generated = 0;
  SoCallbackAction action;
  action.addTriangleCallback(SoIndexedFaceSet::getClassTypeId(), countTriangle, &generated);
  action.apply(root);
  EXPECT_EQ(generated, 2 * 18 * (n - 1));

  root->unref();
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The message check above can fire: a damaged world is reported through the same handlers.
TEST_F(VrmlReaderTest, ADamagedWorldIsReported) {
  const std::vector<std::uint8_t> bytes = encodeShapeFile(drawnProfile(2));
  std::string world;
  std::string reason;
  ASSERT_TRUE(appendWorldText(bytes, world, reason)) << reason;
  const std::size_t at = world.find("IndexedFaceSet");
  ASSERT_NE(at, std::string::npos);
  world.replace(at, 14, "IndexedFaceSat");

  SoInput input;
  input.setBuffer(world.data(), world.size());
  SoSeparator* root = SoDB::readAll(&input);
  if (root != nullptr) {
    root->ref();
    root->unref();
  }
  EXPECT_FALSE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(VertexCounts, VrmlReaderTest, ::testing::Values(2, 13),
                         [](const auto& paramInfo) {
                           return std::to_string(paramInfo.param) + "Vertices";
                         });

}  // namespace
}  // namespace clayvane
