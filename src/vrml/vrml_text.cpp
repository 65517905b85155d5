// The lines of the exported VRML 1.0 world. One template builds every line in place in space
// that its output provides: a per-line callback for the export command, or a chunk buffer
// flushed into one string for the fast path.
#include "vrml/vrml_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "vrml/number_format.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

constexpr int kSectors = kWorldSectors;

// The longest line: a point line of three coordinates of any magnitude, plus CR LF; no line is
// ever cut.
constexpr std::size_t kMaxLineChars = 16 + 3 * (1 + numberformat::kMaxCoordinateChars);

// Writes one line forward from a position its output handed out.
class LineWriter {
 public:
  explicit LineWriter(char* start) : cursor_(start) {}

  // Literals are copied with a size known at compile time.
  template <std::size_t N>
  LineWriter& text(const char (&s)[N]) {
    std::memcpy(cursor_, s, N - 1);
    cursor_ += N - 1;
    return *this;
  }
  LineWriter& text(std::string_view s) {
    std::memcpy(cursor_, s.data(), s.size());
    cursor_ += s.size();
    return *this;
  }
  LineWriter& spaces(std::size_t count) {
    std::memset(cursor_, ' ', count);
    cursor_ += count;
    return *this;
  }
  LineWriter& integer(int value) {
    cursor_ = numberformat::writeInt(cursor_, value);
    return *this;
  }
  LineWriter& coordinate(double value) {
    cursor_ = numberformat::writeCoordinate(cursor_, value);
    return *this;
  }
  char* end() const { return cursor_; }

 private:
  char* cursor_;
};

// Output that hands each finished line, without its end, to a callback.
class CallbackOutput {
 public:
  explicit CallbackOutput(const VrmlLineSink& sink) : sink_(sink) {}
  char* lineStart() { return line_.data(); }
  void lineDone(char* end) {
    sink_(std::string_view(line_.data(), static_cast<std::size_t>(end - line_.data())));
  }

 private:
  const VrmlLineSink& sink_;
  std::array<char, kMaxLineChars> line_;
};

// Output that collects lines with their CR LF in a chunk and appends whole chunks to a string.
class StringOutput {
 public:
  explicit StringOutput(std::string& out) : out_(out) {}
  StringOutput(const StringOutput&) = delete;
  StringOutput& operator=(const StringOutput&) = delete;
  ~StringOutput() { flush(); }

  char* lineStart() {
    if (chunk_.size() - used_ < kMaxLineChars) flush();
    return chunk_.data() + used_;
  }
  void lineDone(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<std::size_t>(end + 2 - chunk_.data());
  }

 private:
  void flush() {
    out_.append(chunk_.data(), used_);
    used_ = 0;
  }

  std::string& out_;
  std::array<char, 8 * kMaxLineChars> chunk_;
  std::size_t used_ = 0;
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

template <typename Output, std::size_t N>
void emitFixed(const std::array<FixedLine, N>& lines, Output& output) {
  for (const FixedLine& fixed : lines) {
    LineWriter line(output.lineStart());
    output.lineDone(line.spaces(fixed.indent).text(fixed.text).end());
  }
}

// The one builder of the world's lines; every output form goes through it.
template <typename Output>
void emitVrmlLines(const MeshBuffer& mesh, int vertexCount, Output& output) {
  output.lineDone(LineWriter(output.lineStart()).text("#VRML V1.0 ascii").end());
  output.lineDone(LineWriter(output.lineStart()).text("#  This file was created with:").end());
  output.lineDone(LineWriter(output.lineStart())
                      .text("#  ")
                      .text(kProductName)
                      .text(" ")
                      .text(kProductVersion)
                      .end());
  output.lineDone(LineWriter(output.lineStart()).text("#  ").text(kProductWebAddress).end());
  output.lineDone(LineWriter(output.lineStart()).text("#").end());
  emitFixed(kOpeningTail, output);

  const int pointCount = std::clamp(mesh.count, 0, MaxMeshPoints);
  for (int k = 0; k < pointCount; ++k) {
    const MeshPoint& p = mesh.points[static_cast<std::size_t>(k)];
    LineWriter line(output.lineStart());
    line.spaces(12);
    line.text(" ").coordinate(p.x).text(" ").coordinate(p.y).text(" ").coordinate(p.z);
    if (k + 1 < pointCount) {
      line.text(",");
    } else {
      line.text(" ]");
    }
    output.lineDone(line.end());
  }

  emitFixed(kMiddle, output);

  const int n = std::clamp(vertexCount, 0, MaxProfileVertices);
  for (int s = 0; s < kSectors; ++s) {
    for (int v = 0; v + 1 < n; ++v) {
      const int a = n * s + v;
      const int b = a + 1;
      const int c = s + 1 < kSectors ? n * (s + 1) + v : v;
      const int d = c + 1;
      LineWriter line(output.lineStart());
      line.spaces(10).integer(a).text(",").integer(c).text(",").integer(b).text(",-1,");
      line.integer(b).text(",").integer(c).text(",").integer(d).text(",-1");
      if (s + 1 == kSectors && v + 2 == n) {
        line.text(" ]");
      } else {
        line.text(",");
      }
      output.lineDone(line.end());
    }
  }

  emitFixed(kClosing, output);
}

}  // namespace

void writeVrmlLines(const MeshBuffer& mesh, int vertexCount, const VrmlLineSink& sink) {
  CallbackOutput output(sink);
  emitVrmlLines(mesh, vertexCount, output);
}

void appendVrmlText(const MeshBuffer& mesh, int vertexCount, std::string& out) {
  // About 30 bytes a point line and 40 a face line for the small coordinates of a profile.
  const auto points = static_cast<std::size_t>(std::clamp(mesh.count, 0, MaxMeshPoints));
  out.reserve(out.size() + 700 + points * 70);
  StringOutput output(out);
  emitVrmlLines(mesh, vertexCount, output);
}

std::string vrmlText(const MeshBuffer& mesh, int vertexCount) {
  std::string out;
  appendVrmlText(mesh, vertexCount, out);
  return out;
}

}  // namespace clayvane
