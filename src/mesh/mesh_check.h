// The proof that a mesh is a closed, clean solid before any byte of it is written: every edge
// shared by exactly two triangles running in opposite directions, no triangle of zero area, no
// edge shared between parts, and a positive signed volume for every part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace clayvane {

// The check's edge table, kept between meshes.
struct MeshCheckWorkspace {
  std::vector<std::uint64_t> edges;
};

// True when mesh passes; otherwise false with what failed in reason. Linear in the edges.
bool checkMesh(const Mesh& mesh, MeshCheckWorkspace& workspace, std::string& reason);

}  // namespace clayvane
