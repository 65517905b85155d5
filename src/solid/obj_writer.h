// Wavefront OBJ text of a mesh: Y up, millimetres, shared vertices and shading normals.
#pragma once

#include <string>
#include <string_view>

#include "solid/solid.h"

namespace clayvane {

// A comment naming the program, "o NAME", one "v" line a vertex in the shortest text that reads
// back to the same double, one "vn" line a shading normal in the same numbers, and one "f" line
// a triangle as "f v//vn v//vn v//vn" with 1-based indices. A mesh without normals gets no "vn"
// lines and faces "f a b c".
void appendObj(const Solid& mesh, std::string_view name, std::string& out);

}  // namespace clayvane
