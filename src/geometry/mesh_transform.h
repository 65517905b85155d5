// Centring and rotation of a point buffer in place; PenUp markers are left untouched.
#pragma once

#include "shape/shape_store.h"

namespace clayvane {

// Moves the real points of mesh so that the centre of their bounding box is the origin.
void centerMesh(MeshBuffer& mesh);

// Rotates the real points of mesh about axis 1 (x), 2 (y) or 3 (z) by angle radians, then
// centres them.
void rotateMesh(MeshBuffer& mesh, int axis, double angle);

// The same over the shape store's mesh (shape_store_geometry.cpp).
void centerMesh();
void rotateMesh(int axis, double angle);

}  // namespace clayvane
