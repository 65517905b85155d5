// glTF 2.0 binary (.glb) of a mesh, whose coordinates are already in metres: one scene, one
// node, one mesh, float32 positions and unit normals, uint16 or uint32 indices, one white matte
// material.
#pragma once

#include <string>
#include <string_view>

#include "solid/solid.h"

namespace clayvane {

// The node and the mesh are named name; asset.generator names the program and its version.
// A mesh with normals gets a NORMAL attribute, its glb vertices being the distinct (position,
// normal) pairs of the corners, ordered by normal (those of one normal by first use, triangles
// in order, corners a, b, c): one glb vertex a normal where each normal is at one position.
// Without normals the glb vertices are the mesh's. False, with the reason, only when the
// container library fails.
bool appendGlb(const Solid& mesh, std::string_view name, std::string& out, std::string& reason);

}  // namespace clayvane
