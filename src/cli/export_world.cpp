// Shape-file bytes to world text: the same decoding, grid and text as the window program.
#include "cli/export_world.h"

#include <memory>

#include "geometry/revolution.h"
#include "shapefile/shape_codec.h"
#include "vrml/vrml_text.h"

namespace clayvane {

namespace {
constexpr int kMinWorldVertices = 2;
}

bool appendWorldText(std::span<const std::uint8_t> bytes, MeshBuffer& grid, std::string& text,
                     std::string& reason) {
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return false;
  }
  if (decoded.profile.count < kMinWorldVertices) {
    reason = "at least 2 vertices are needed to make a world, the file holds " +
             std::to_string(decoded.profile.count);
    return false;
  }
  buildExportGrid(decoded.profile, grid);
  appendVrmlText(grid, decoded.profile.count, text);
  return true;
}

bool appendWorldText(std::span<const std::uint8_t> bytes, std::string& text, std::string& reason) {
  // The tool has no shape store of the program to fill.
  const auto grid = std::make_unique<MeshBuffer>();
  return appendWorldText(bytes, *grid, text, reason);
}

}  // namespace clayvane
