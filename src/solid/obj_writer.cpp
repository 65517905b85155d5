// OBJ lines; numbers through std::to_chars, whose shortest form reads back exactly (the same
// text by the C library where the C++ library has no floating to_chars).
#include "solid/obj_writer.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "solid/shortest_number.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

void appendNumber(std::string& out, double value) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
#else
  char text[kMaxShortestChars];
  out.append(text, writeShortestDouble(text, value));
#endif
}

void appendIndex(std::string& out, std::uint32_t index) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, index + std::uint64_t{1});
  out.append(text, result.ptr);
}

// "v" and "vn" lines alike: the keyword, then x y z.
void appendTriple(std::string& out, std::string_view keyword, const SolidVertex& v) {
  out += keyword;
  out += ' ';
  appendNumber(out, v.x);
  out += ' ';
  appendNumber(out, v.y);
  out += ' ';
  appendNumber(out, v.z);
  out += '\n';
}

// One corner of an "f" line: "v//vn", 1-based.
void appendCorner(std::string& out, std::uint32_t vertex, std::uint32_t normal) {
  appendIndex(out, vertex);
  out += "//";
  appendIndex(out, normal);
}

}  // namespace

void appendObj(const Solid& mesh, std::string_view name, std::string& out) {
  out += "# ";
  out += kProductName;
  out += ' ';
  out += kProductVersion;
  out += ", millimetres, Y up\n";
  out += "o ";
  out += name;
  out += '\n';
  for (const SolidVertex& v : mesh.vertices) appendTriple(out, "v", v);
  // Without shading normals (or without their corners) the faces name positions alone.
  const bool withNormals =
      !mesh.normals.empty() && mesh.cornerNormals.size() == mesh.triangles.size();
  if (withNormals) {
    for (const SolidVertex& n : mesh.normals) appendTriple(out, "vn", n);
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
      const SolidTriangle& t = mesh.triangles[i];
      const SolidTriangle& n = mesh.cornerNormals[i];
      out += "f ";
      appendCorner(out, t.a, n.a);
      out += ' ';
      appendCorner(out, t.b, n.b);
      out += ' ';
      appendCorner(out, t.c, n.c);
      out += '\n';
    }
    return;
  }
  for (const SolidTriangle& t : mesh.triangles) {
    out += "f ";
    appendIndex(out, t.a);
    out += ' ';
    appendIndex(out, t.b);
    out += ' ';
    appendIndex(out, t.c);
    out += '\n';
  }
}

}  // namespace clayvane
