// The editor canvas: the light-red axis line, the dotted grid of the drawing half, the
// editor's help texts and the profile as a yellow polyline with a circle on every vertex.
#include "editor/canvas.h"

#include "geometry/pixel_round.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "shape/shape_store.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

constexpr int kGridLines = 10;
constexpr int kVertexRadius = 3;

int gridStep() {
  return toPixel(getmaxy() / 10.0);
}

void writeAt(int column, int row, std::string_view text) {
  moveToCell(column, row);
  outtext(text);
}

void drawHelpTexts() {
  setcolor(kLightGreen);
  writeAt(1, 1, "2D SHAPE EDITOR");
  if (pointerState.mousePresent) {
    writeAt(1, 3, "Left Click  - put/select a vertex");
    writeAt(1, 4, "Right Click - back to Main Menu");
  } else {
    writeAt(1, 3, "Arrows - move pointer");
    writeAt(1, 4, "Enter  - put/select a vertex");
    writeAt(1, 5, "Escape - back to Main Menu");
  }
}

// Screen position of vertex i (0-based): editing form holds absolute columns, stored form
// columns right of the axis. toPixel saturates far below INT_MAX, so adding the axis is safe.
Point vertexPixel(int i, bool editingForm) {
  const ProfileVertex& v = shapeStore.profile.vertices[static_cast<std::size_t>(i)];
  const int column = toPixel(v.x);
  return {editingForm ? column : axisColumn() + column, toPixel(v.y)};
}

}  // namespace

int axisColumn() {
  return toPixel(getmaxx() / 2.0);
}

void drawEditorGrid() {
  const int a = axisColumn();
  const int step = gridStep();
  const int maxX = getmaxx();
  const int maxY = getmaxy();
  cleardevice();
  setcolor(kLightRed);
  line(a - 1, 0, a - 1, maxY);
  setcolor(kLightGrey);
  setlinestyle(static_cast<int>(LineStyle::Dotted), 0, 1);
  rectangle(a, 0, maxX, maxY);
  // Ten lines each way; the vertical ones past the right edge are clipped away.
  for (int k = 0; k < kGridLines; ++k) {
    const int x = a + k * (step + 10);
    line(x, 0, x, maxY);
  }
  for (int k = 0; k < kGridLines; ++k) line(a, k * step, maxX, k * step);
  setlinestyle(static_cast<int>(LineStyle::Solid), 0, 1);
}

void drawShapeView(int mode) {
  const bool editingForm = mode == 1;
  drawEditorGrid();
  if (editingForm) drawHelpTexts();
  setcolor(kYellow);
  const int count = shapeStore.profile.count;
  if (count < 1) return;
  const Point first = vertexPixel(0, editingForm);
  moveto(first.x, first.y);
  for (int i = 1; i < count; ++i) {
    const Point p = vertexPixel(i, editingForm);
    lineto(p.x, p.y);
  }
  // The circle leaves the position at its centre, so the last one leaves it at the last vertex.
  for (int i = 0; i < count; ++i) {
    const Point p = vertexPixel(i, editingForm);
    circle(p.x, p.y, kVertexRadius);
  }
}

}  // namespace clayvane
