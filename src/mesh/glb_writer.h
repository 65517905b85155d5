// glTF 2.0 binary (.glb) of a mesh, whose coordinates are already in metres: one scene, one
// node, one mesh, float32 positions, uint16 or uint32 indices, one default material.
#pragma once

#include <string>
#include <string_view>

#include "mesh/mesh.h"

namespace clayvane {

// The node and the mesh are named name; asset.generator names the program and its version.
// False, with the reason, only when the container library fails.
bool appendGlb(const Mesh& mesh, std::string_view name, std::string& out, std::string& reason);

}  // namespace clayvane
