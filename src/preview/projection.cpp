// Parallel projection of the wireframe onto the screen and the drawing of one frame.
#include "geometry/pixel_round.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "preview/preview.h"
#include "ui/panels.h"

namespace clayvane {

namespace {

void writeAt(int column, int row, std::string_view text) {
  moveToCell(column, row);
  outtext(text);
}

}  // namespace

// Far-away points saturate instead of wrapping, and the surface clips what falls off screen.
int projectX(const MeshPoint& point) {
  const PreviewParameters& p = shapeStore.preview;
  return toPixel(point.x * p.scaleX + p.centerX);
}

int projectY(const MeshPoint& point) {
  const PreviewParameters& p = shapeStore.preview;
  return toPixel(p.centerY - p.scaleY * point.z);
}

void drawWireframe() {
  cleardevice();
  setcolor(kYellow);
  bool penUp = true;
  const MeshBuffer& mesh = shapeStore.mesh;
  for (int k = 0; k < mesh.count; ++k) {
    const MeshPoint& point = mesh.points[static_cast<std::size_t>(k)];
    if (isPenUp(point)) {
      penUp = true;
      continue;
    }
    const int column = projectX(point);
    const int row = projectY(point);
    if (penUp) {
      moveto(column, row);
      penUp = false;
    } else {
      lineto(column, row);
    }
  }
  setcolor(kLightGreen);
  writeAt(1, 1, "3D PREVIEW");
  writeAt(1, 3, "Xx,Yy,Zz - Rotate");
  writeAt(1, 4, "Esc - Main menu");
  setcolor(kYellow);
}

}  // namespace clayvane
