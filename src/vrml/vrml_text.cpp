// The lines of the exported VRML 1.0 world, built once and handed to a sink: a per-line
// callback for the export command or one string for the fast path.
#include "vrml/vrml_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "vrml/number_format.h"
#include "vrml/product_info.h"

namespace clayvane {
namespace {

constexpr int kSectors = 18;

// One line under construction; large enough for three coordinates of any magnitude, so no
// line is ever cut.
class LineBuilder {
 public:
  LineBuilder() = default;
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  LineBuilder& text(std::string_view s) {
    std::memcpy(cursor_, s.data(), s.size());
    cursor_ += s.size();
    return *this;
  }
  LineBuilder& spaces(std::size_t count) {
    std::memset(cursor_, ' ', count);
    cursor_ += count;
    return *this;
  }
  LineBuilder& integer(int value) {
    cursor_ = numberformat::writeInt(cursor_, value);
    return *this;
  }
  LineBuilder& coordinate(double value) {
    cursor_ = numberformat::writeCoordinate(cursor_, value);
    return *this;
  }
  std::string_view view() const {
    return std::string_view(data_.data(), static_cast<std::size_t>(cursor_ - data_.data()));
  }
  void clear() { cursor_ = data_.data(); }

 private:
  std::array<char, 16 + 3 * (1 + numberformat::kMaxCoordinateChars)> data_;
  char* cursor_ = data_.data();
};

struct FixedLine {
  std::size_t indent;
  std::string_view text;
};

constexpr std::array kOpeningTail{
    FixedLine{0, "Separator {"},
    FixedLine{2, "DirectionalLight{ direction 0 0 -0.5 }"},
    FixedLine{2, "MatrixTransform{"},
    FixedLine{8, "matrix 1  0  0 0"},
    FixedLine{15, "0 -1  0 0"},
    FixedLine{15, "0  0 -1 0"},
    FixedLine{15, "0  0  0 1"},
    FixedLine{2, "}"},
    FixedLine{2, "ShapeHints {"},
    FixedLine{4, "vertexOrdering COUNTERCLOCKWISE"},
    FixedLine{4, "shapeType      SOLID"},
    FixedLine{4, "faceType       CONVEX"},
    FixedLine{2, "}"},
    FixedLine{2, "Material {"},
    FixedLine{4, "ambientColor 0.25 0.25 0.25"},
    FixedLine{4, "diffuseColor 1 1 1"},
    FixedLine{2, "}"},
    FixedLine{2, "Separator {"},
    FixedLine{4, "Coordinate3 {"},
    FixedLine{4, "point ["},
};

constexpr std::array kMiddle{
    FixedLine{4, "}"},
    FixedLine{2, "MaterialBinding { value OVERALL }"},
    FixedLine{2, "IndexedFaceSet {"},
    FixedLine{4, "coordIndex ["},
};

constexpr std::array kClosing{
    FixedLine{4, "}"},
    FixedLine{2, "}"},
    FixedLine{0, "}"},
};

template <typename Sink, std::size_t N>
void emitFixed(LineBuilder& line, const std::array<FixedLine, N>& lines, Sink& sink) {
  for (const FixedLine& fixed : lines) {
    line.clear();
    sink(line.spaces(fixed.indent).text(fixed.text).view());
  }
}

// The one builder of the world's lines; every output form goes through it.
template <typename Sink>
void emitVrmlLines(const MeshBuffer& mesh, int vertexCount, Sink& sink) {
  LineBuilder line;

  line.clear();
  sink(line.text("#VRML V1.0 ascii").view());
  line.clear();
  sink(line.text("#  This file was created with:").view());
  line.clear();
  sink(line.text("#  ").text(kProductName).text(" ").text(kProductVersion).view());
  line.clear();
  sink(line.text("#  ").text(kProductWebAddress).view());
  line.clear();
  sink(line.text("#").view());
  emitFixed(line, kOpeningTail, sink);

  const int pointCount = std::clamp(mesh.count, 0, MaxMeshPoints);
  for (int k = 0; k < pointCount; ++k) {
    const MeshPoint& p = mesh.points[static_cast<std::size_t>(k)];
    line.clear();
    line.spaces(12);
    line.text(" ").coordinate(p.x).text(" ").coordinate(p.y).text(" ").coordinate(p.z);
    sink(line.text(k + 1 < pointCount ? "," : " ]").view());
  }

  emitFixed(line, kMiddle, sink);

  const int n = std::clamp(vertexCount, 0, MaxProfileVertices);
  for (int s = 0; s < kSectors; ++s) {
    for (int v = 0; v + 1 < n; ++v) {
      const int a = n * s + v;
      const int b = a + 1;
      const int c = s + 1 < kSectors ? n * (s + 1) + v : v;
      const int d = c + 1;
      line.clear();
      line.spaces(10).integer(a).text(",").integer(c).text(",").integer(b).text(",-1,");
      line.integer(b).text(",").integer(c).text(",").integer(d).text(",-1");
      const bool last = s + 1 == kSectors && v + 2 == n;
      sink(line.text(last ? " ]" : ",").view());
    }
  }

  emitFixed(line, kClosing, sink);
}

}  // namespace

void writeVrmlLines(const MeshBuffer& mesh, int vertexCount, const VrmlLineSink& sink) {
  auto forward = [&sink](std::string_view text) { sink(text); };
  emitVrmlLines(mesh, vertexCount, forward);
}

void appendVrmlText(const MeshBuffer& mesh, int vertexCount, std::string& out) {
  // About 30 bytes a point line and 40 a face line for the small coordinates of a profile.
  const std::size_t points = static_cast<std::size_t>(std::clamp(mesh.count, 0, MaxMeshPoints));
  out.reserve(out.size() + 700 + points * 36 + points * 44);
  auto append = [&out](std::string_view text) {
    out.append(text);
    out.append("\r\n", 2);
  };
  emitVrmlLines(mesh, vertexCount, append);
}

std::string vrmlText(const MeshBuffer& mesh, int vertexCount) {
  std::string out;
  appendVrmlText(mesh, vertexCount, out);
  return out;
}

}  // namespace clayvane
