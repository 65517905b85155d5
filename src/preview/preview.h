// The 3D PREVIEW screen: parallel projection of the wireframe, turned by the X, Y, Z keys.
#pragma once

#include "shape/shape_store.h"

namespace clayvane {

// Screen column and row of a point, rounded halves away from zero and saturated.
int projectX(const MeshPoint& point);
int projectY(const MeshPoint& point);
void drawWireframe();
void previewKeyLoop();
void preview3D();

}  // namespace clayvane
