// Wavefront OBJ text of a mesh: Y up, millimetres, shared vertices.
#pragma once

#include <string>
#include <string_view>

#include "mesh/mesh.h"

namespace clayvane {

// A comment naming the program, "o NAME", one "v" line a vertex in the shortest text that reads
// back to the same double, one "f" line a triangle with 1-based indices.
void appendObj(const Mesh& mesh, std::string_view name, std::string& out);

}  // namespace clayvane
