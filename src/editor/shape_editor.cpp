// The 2D SHAPER screen: selects right of the axis add vertices, a select on a vertex opens the
// Modify Vertex menu (Move, Delete, Cancel). While it runs, the profile's x values are
// absolute screen columns; they go back to columns right of the axis on every way out.
#include "editor/shape_editor.h"

#include <cmath>
#include <optional>

#include "editor/canvas.h"
#include "geometry/pixel_round.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "shape/shape_store.h"
#include "ui/menu_panel.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/pointer.h"
#include "ui/profile_hint.h"

namespace clayvane {

namespace {

constexpr int kVertexRadius = 3;
constexpr double kHitDistance = 4.0;

enum ModifyChoice : std::uint8_t { kMove = 1, kDelete = 2, kCancel = 3 };

ProfileVertex& vertexAt(int index) {
  return shapeStore.profile.vertices[static_cast<std::size_t>(index)];
}

bool withinHitSquare(const ProfileVertex& v, int x, int y) {
  return std::fabs(x - v.x) < kHitDistance && std::fabs(y - v.y) < kHitDistance;
}

// The lowest (0-based) index whose hit square holds (x, y).
std::optional<int> firstHit(int x, int y) {
  for (int i = 0; i < shapeStore.profile.count; ++i)
    if (withinHitSquare(vertexAt(i), x, y)) return i;
  return std::nullopt;
}

// Adds `offset` to every x: +A into editing form, -A back into stored form.
void shiftProfileX(double offset) {
  for (int i = 0; i < shapeStore.profile.count; ++i) vertexAt(i).x += offset;
}

// Holds the profile in editing form for its lifetime, so that it is back in stored form on
// every way out of the editor, an unwinding ProgramExit included.
class EditingForm {
 public:
  EditingForm() : axis_(axisColumn()) { shiftProfileX(axis_); }
  ~EditingForm() { shiftProfileX(-axis_); }
  EditingForm(const EditingForm&) = delete;
  EditingForm& operator=(const EditingForm&) = delete;

 private:
  double axis_;
};

// A select counts only in the drawing half, right of maxX / 2.
bool inDrawingHalf(int x) {
  return x > getmaxx() / 2.0;
}

void confineToDrawingHalf() {
  setMouseRange(axisColumn() + 1, 0, getmaxx(), getmaxy());
}
void releaseConfinement() {
  setMouseRange(0, 0, getmaxx(), getmaxy());
}

// Blanks the left half (help texts, menu) and leaves the axis line alone.
void blankLeftHalf() {
  drawPanel(0, 0, axisColumn() - 2, getmaxy() + 1, kBlack, 0);
}

InputCode pollAndKeep() {
  const InputCode code = pollPointer();
  pointerState.lastInputCode = code;
  return code;
}

void moveVertex(int sel) {
  ProfileVertex& v = vertexAt(sel);
  setcolor(kLightBlue);
  circle(toPixel(v.x), toPixel(v.y), kVertexRadius);
  blankLeftHalf();
  setcolor(kLightGreen);
  moveToCell(1, 3);
  outtext("Put selected vertex");
  moveToCell(1, 4);
  outtext("into its new location.");
  setcolor(kYellow);
  confineToDrawingHalf();
  grabAndDrawCursor();
  bool moving = true;
  while (moving) {
    const InputCode code = pollAndKeep();
    if (code == InputCode::Select && inDrawingHalf(pointerState.x)) {
      v = {static_cast<double>(pointerState.x), static_cast<double>(pointerState.y)};
      moving = false;
      waitInputRelease();
    } else if (code == InputCode::Back) {
      moving = false;
      // Without this the button still down would end the editor as soon as it polls again.
      waitInputRelease();
    }
  }
  eraseCursor();
}

void deleteVertex(int sel) {
  Profile& profile = shapeStore.profile;
  for (int i = sel; i < profile.count - 1; ++i) vertexAt(i) = vertexAt(i + 1);
  --profile.count;
}

// Appends the vertex at (x, y) and draws only the new segment and its circle: the view left
// the position at the previous last vertex and the colour at yellow.
void appendVertex(int x, int y) {
  Profile& profile = shapeStore.profile;
  ++profile.count;
  vertexAt(profile.count - 1) = {static_cast<double>(x), static_cast<double>(y)};
  if (profile.count == 1)
    moveto(x, y);
  else
    lineto(x, y);
  circle(x, y, kVertexRadius);
}

}  // namespace

bool hitVertex(int x, int y) {
  bool hit = false;
  for (int i = 0; i < shapeStore.profile.count; ++i)
    if (withinHitSquare(vertexAt(i), x, y)) hit = true;
  return hit;
}

void modifyVertex(int x, int y) {
  releaseConfinement();
  blankLeftHalf();
  const std::uint8_t choice =
      menuPanel(3, 3, "Move  DeleteCancel", false, false, "Modify     Vertex");
  const std::optional<int> sel = firstHit(x, y);
  if (sel && choice == kMove) moveVertex(*sel);
  if (sel && choice == kDelete) deleteVertex(*sel);
  profileEdited(axisColumn());
  confineToDrawingHalf();
}

void shapeEditor() {
  const EditingForm editing;
  confineToDrawingHalf();
  drawShapeView(1);
  grabAndDrawCursor();
  bool cursorShown = true;
  bool running = true;
  while (running) {
    const InputCode code = pollAndKeep();
    if (code == InputCode::Back) running = false;
    if (code != InputCode::Select || !inDrawingHalf(pointerState.x)) continue;
    const int px = pointerState.x;
    const int py = pointerState.y;
    eraseCursor();
    cursorShown = false;
    waitInputRelease();
    if (hitVertex(px, py)) {
      modifyVertex(px, py);
      drawShapeView(1);
    } else if (shapeStore.profile.count >= MaxProfileVertices) {
      running = false;
      messageBox("Can not add more 2D vertex !");
      continue;
    } else {
      appendVertex(px, py);
      profileEdited(axisColumn());
    }
    grabAndDrawCursor();
    cursorShown = true;
  }
  // After the full-profile message the cursor is already off; its saved box is stale.
  if (cursorShown) eraseCursor();
  waitInputRelease();
  releaseConfinement();
}

}  // namespace clayvane
