// The page's check of a file added to drive C: from the computer: it is taken only when the
// program's Load would load it and every vertex it loads lies on a pixel of the 2D SHAPER's
// drawing half, as every vertex the program places does; then only the bytes Load reads are
// kept (12 a vertex, at most 13 vertices). Other files that Load would read (text, pictures,
// meshes) decode to vertices off the drawing half or between its pixels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"

namespace {

using namespace clayvane;

// The drawing half of the 2D SHAPER: the columns right of the axis and the screen's rows.
constexpr double kMaxX = 319.0;
constexpr double kMaxY = 349.0;
constexpr std::size_t kVertexBytes = 12;

// What the page reads after a call: two 32-bit words on the browser's 32-bit memory.
struct WebUploadResult {
  std::int32_t size = 0;         // bytes to store: the file's first size bytes; 0 when refused
  const char* reason = nullptr;  // why it is refused (NUL-terminated), empty when taken
};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Why bytes are not a shape file the program loads onto its drawing half; empty when they
// are, with keep set to the bytes that Load reads.
std::string refusal(std::span<const std::uint8_t> bytes, std::size_t& keep) {
  keep = 0;
  if (bytes.empty()) return "the file is empty";
  const ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    return "not a shape file: Load takes 12 bytes a vertex, and " + std::to_string(bytes.size()) +
           " bytes are not whole vertices";
  }
  for (int i = 0; i < decoded.profile.count; ++i) {
    const ProfileVertex& vertex = decoded.profile.vertices[static_cast<std::size_t>(i)];
    const bool onPixel = std::floor(vertex.x) == vertex.x && std::floor(vertex.y) == vertex.y;
    const bool inside =
        vertex.x >= 0.0 && vertex.x <= kMaxX && vertex.y >= 0.0 && vertex.y <= kMaxY;
    if (!onPixel || !inside) {
      return "not a shape file: vertex " + std::to_string(i + 1) + " (x " + number(vertex.x) +
             ", y " + number(vertex.y) +
             ") is not a pixel of the drawing half (whole x from 0 to 319, y from 0 to 349)";
    }
  }
  keep = kVertexBytes * static_cast<std::size_t>(decoded.profile.count);
  return {};
}

}  // namespace

// bytes/size: the start of the file (Load never reads past kShapeFileReadLimit bytes, so
// passing only that much gives the same answer). The result stays valid until the next call.
extern "C" const WebUploadResult* clayvane_web_upload_check(const std::uint8_t* bytes, int size) {
  static WebUploadResult result;
  static std::string reason;
  const std::size_t length = size > 0 && bytes != nullptr ? static_cast<std::size_t>(size) : 0;
  std::size_t keep = 0;
  reason = refusal(std::span<const std::uint8_t>(bytes, length), keep);
  result = {static_cast<std::int32_t>(keep), reason.c_str()};
  return &result;
}
