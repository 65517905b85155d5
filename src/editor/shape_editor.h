// The 2D SHAPER screen: adding, moving and deleting vertices.
#pragma once

namespace clayvane {

void shapeEditor();
bool hitVertex(int x, int y);
void modifyVertex(int x, int y);

}  // namespace clayvane
