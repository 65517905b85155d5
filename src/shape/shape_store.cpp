// The shape store's single instance and its three small operations.
#include "shape/shape_store.h"

namespace clayvane {

ShapeStore shapeStore;

void clearShape() {
  shapeStore.profile.count = 0;
  shapeStore.mesh.count = 0;
  shapeStore.previewPage = 0;
}

void appendPenUp() {
  MeshBuffer& mesh = shapeStore.mesh;
  ++mesh.count;
  mesh.points[static_cast<std::size_t>(mesh.count - 1)] = PenUp;
}

bool isPenUp(double x, double y, double z) {
  return x == kPenUpCoordinate && y == kPenUpCoordinate && z == kPenUpCoordinate;
}

}  // namespace clayvane
