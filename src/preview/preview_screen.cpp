// The 3D PREVIEW screen: the wireframe stood up for a side view and turned by the X, Y and Z
// keys, every frame after the first drawn on the hidden page and then shown.
#include <cstdint>
#include <optional>

#include "geometry/mesh_transform.h"
#include "geometry/revolution.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/page_hints.h"
#include "preview/preview.h"

namespace clayvane {

namespace {

constexpr std::uint8_t kEsc = 27;

struct Rotation {
  int axis;
  double sign;
};

std::optional<Rotation> rotationOf(std::uint8_t key) {
  switch (key) {
    case 'X':
      return Rotation{1, 1.0};
    case 'x':
      return Rotation{1, -1.0};
    case 'Y':
      return Rotation{2, 1.0};
    case 'y':
      return Rotation{2, -1.0};
    case 'Z':
      return Rotation{3, 1.0};
    case 'z':
      return Rotation{3, -1.0};
    default:
      return std::nullopt;
  }
}

// An extended key's leading 0 is dropped, so its scan code counts as the key.
std::uint8_t readNonZeroKey() {
  std::uint8_t key = 0;
  while (key == 0) key = readKey();
  return key;
}

// Draws the next frame on the hidden page and shows it.
void redrawOnHiddenPage() {
  int& page = shapeStore.previewPage;
  if (page == 0) {
    setvisualpage(0);
    setactivepage(1);
    page = 1;
  } else {
    setvisualpage(1);
    setactivepage(0);
    page = 0;
  }
  drawWireframe();
  setvisualpage(page);
}

// Tells the page that the 3D PREVIEW is shown for as long as it is.
class PreviewHint {
 public:
  PreviewHint() { hintPreview(true); }
  ~PreviewHint() { hintPreview(false); }
  PreviewHint(const PreviewHint&) = delete;
  PreviewHint& operator=(const PreviewHint&) = delete;
};

}  // namespace

void previewKeyLoop() {
  std::uint8_t key = 0;
  while (key != kEsc) {
    key = readNonZeroKey();
    const std::optional<Rotation> rotation = rotationOf(key);
    if (!rotation) continue;
    rotateMesh(rotation->axis, rotation->sign * shapeStore.preview.rotationStep);
    redrawOnHiddenPage();
    // Keys typed while the frame was drawn are dropped: a held key turns once per frame.
    flushKeyboard();
  }
  shapeStore.previewPage = 0;
}

void preview3D() {
  const PreviewHint shown;
  flushKeyboard();
  setvisualpage(0);
  setactivepage(0);
  shapeStore.previewPage = 0;
  buildWireframe();
  centerMesh();
  rotateMesh(1, degToRad(-90));
  drawWireframe();
  previewKeyLoop();
  setvisualpage(0);
  setactivepage(0);
  flushKeyboard();
}

}  // namespace clayvane
