// Centring and rotation of shapeStore.mesh in place; PenUp markers are left untouched.
#pragma once

namespace clayvane {

// Moves the real points so that the centre of their bounding box is the origin.
void centerMesh();

// Rotates the real points about axis 1 (x), 2 (y) or 3 (z) by angle radians, then centres.
void rotateMesh(int axis, double angle);

}  // namespace clayvane
