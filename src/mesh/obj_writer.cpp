// OBJ lines; numbers through std::to_chars, whose shortest form reads back exactly (the same
// text by the C library where the C++ library has no floating to_chars).
#include "mesh/obj_writer.h"

#include <charconv>
#include <cstdint>

#include "mesh/shortest_number.h"
#include "vrml/product_info.h"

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

}  // namespace

void appendObj(const Mesh& mesh, std::string_view name, std::string& out) {
  out += "# ";
  out += kProductName;
  out += ' ';
  out += kProductVersion;
  out += ", millimetres, Y up\n";
  out += "o ";
  out += name;
  out += '\n';
  for (const MeshVertex& v : mesh.vertices) {
    out += "v ";
    appendNumber(out, v.x);
    out += ' ';
    appendNumber(out, v.y);
    out += ' ';
    appendNumber(out, v.z);
    out += '\n';
  }
  for (const MeshTriangle& t : mesh.triangles) {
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
