// The shape store's single instance and its three small operations.
#include "shape/shape_store.h"

namespace clayvane {

ShapeStore shapeStore;

void clearShape() {
  shapeStore.profile.count = 0;
  shapeStore.mesh.count = 0;
  shapeStore.previewPage = 0;
}

// The builders stay within the capacity; a full buffer is left as it is rather than written past.
void appendPenUp() {
  MeshBuffer& mesh = shapeStore.mesh;
  if (mesh.count < 0 || mesh.count >= MaxMeshPoints) return;
  ++mesh.count;
  mesh.points[static_cast<std::size_t>(mesh.count - 1)] = PenUp;
}

bool isPenUp(double x, double y, double z) {
  return x == kPenUpCoordinate && y == kPenUpCoordinate && z == kPenUpCoordinate;
}

}  // namespace clayvane
