// Binary and ASCII STL; facet normals are computed from the stored 32-bit corners.
#include "solid/stl_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/product_info.h"

namespace clayvane {
namespace {

// Turns each mesh triangle into twelve floats, normal first and then three corners, which both
// writers take from the same conversion. The binary writer copies this struct straight into the
// file, so its field order is the file's order; the ASCII writer prints the same floats as text.
// Both append to out and keep what it already holds.
struct Facet {
  float normal[3];
  float corners[3][3];
};

void zUp(const SolidVertex& v, float out[3]) {
  out[0] = static_cast<float>(v.x);
  // Negating a zero z gives -0; adding +0 makes it plain 0, so the text never shows "-0" here.
  out[1] = static_cast<float>(-v.z) + 0.0f;
  out[2] = static_cast<float>(v.y);
}

Facet facetOf(const Solid& mesh, const SolidTriangle& t) {
  Facet f{};
  zUp(mesh.vertices[t.a], f.corners[0]);
  zUp(mesh.vertices[t.b], f.corners[1]);
  zUp(mesh.vertices[t.c], f.corners[2]);
  // The normal of the corners as stored.
  const auto corner = [&f](int i) {
    return SolidVertex{f.corners[i][0], f.corners[i][1], f.corners[i][2]};
  };
  const SolidVertex normal = triangleNormal(corner(0), corner(1), corner(2));
  const double n[3] = {normal.x, normal.y, normal.z};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The corners must still span an area as floats: a zero length would make the normal NaN. Adding
  // 0 again clears negative zeros.
  for (int i = 0; i < 3; ++i) f.normal[i] = static_cast<float>(n[i] / length) + 0.0f;
  return f;
}

static_assert(std::endian::native == std::endian::little, "STL numbers are little-endian");

char* putU32(char* p, std::uint32_t value) {
  std::memcpy(p, &value, sizeof value);
  return p + sizeof value;
}

void appendNumber(std::string& out, float value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out.append(text, static_cast<std::size_t>(n));
}

void appendTriple(std::string& out, const char* lead, const float v[3]) {
  out += lead;
  for (int i = 0; i < 3; ++i) {
    out += ' ';
    appendNumber(out, v[i]);
  }
  out += '\n';
}

}  // namespace

void appendBinaryStl(const Solid& mesh, std::string& out) {
  constexpr std::size_t kHeaderBytes = 80;
  constexpr std::size_t kFacetBytes = 50;
  const std::size_t start = out.size();
  // Sized once for the whole file, so p stays valid throughout; 12 triangles take 80 + 4 + 600 =
  // 684 bytes.
  out.resize(start + kHeaderBytes + 4 + kFacetBytes * mesh.triangles.size());
  char* p = out.data() + start;
  std::memset(p, ' ', kHeaderBytes);
  const std::string header =
      std::string("Binary STL from ") + kProductName + " " + kProductVersion + ", millimetres";
  // A longer text is cut at 80 bytes, a shorter one keeps the spaces behind it.
  std::memcpy(p, header.data(), std::min(header.size(), kHeaderBytes));
  p = putU32(p + kHeaderBytes, static_cast<std::uint32_t>(mesh.triangles.size()));
  for (const SolidTriangle& t : mesh.triangles) {
    const Facet f = facetOf(mesh, t);
    // Twelve floats without padding; a changed Facet would break the record layout.
    static_assert(sizeof f == 48);
    std::memcpy(p, &f, sizeof f);
    // The two-byte attribute count that ends each 50-byte record, left at zero.
    p[48] = 0;
    p[49] = 0;
    p += kFacetBytes;
  }
}

void appendAsciiStl(const Solid& mesh, std::string_view name, std::string& out) {
  out += "solid ";
  out += name;
  out += '\n';
  for (const SolidTriangle& t : mesh.triangles) {
    const Facet f = facetOf(mesh, t);
    appendTriple(out, "  facet normal", f.normal);
    out += "    outer loop\n";
    for (const auto& corner : f.corners) appendTriple(out, "      vertex", corner);
    out += "    endloop\n  endfacet\n";
  }
  out += "endsolid ";
  out += name;
  out += '\n';
}

}  // namespace clayvane
