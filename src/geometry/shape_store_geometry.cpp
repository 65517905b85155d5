// The geometry of the one shape store: the argument-less operations of the screens and
// commands, each over shapeStore's profile, mesh and preview.
#include "geometry/mesh_transform.h"
#include "geometry/revolution.h"
#include "shape/shape_store.h"

namespace clayvane {

void buildWireframe() {
  buildWireframe(shapeStore.profile, shapeStore.mesh, shapeStore.preview);
}

void buildExportGrid() {
  buildExportGrid(shapeStore.profile, shapeStore.mesh);
}

void centerMesh() {
  centerMesh(shapeStore.mesh);
}

void rotateMesh(int axis, double angle) {
  rotateMesh(shapeStore.mesh, axis, angle);
}

}  // namespace clayvane
