// The triangles of the solid from its part outlines: rings of vertices around the axis, one
// pole vertex for a point on it, welded seams and flat caps, with shading normals when asked.
#pragma once

#include <string>

#include "mesh/mesh.h"
#include "mesh/mesh_outline.h"
#include "mesh/sector_table.h"
#include "shape/shape_store.h"

namespace clayvane {

// What one mesh needs besides the result, kept between meshes so that a batch allocates once.
// After a build, report describes the solid.
struct MeshBuildWorkspace {
  SectorTable sectors;
  Outline outline;
  OutlineWorkspace outlineWork;
  SolidReport report;
};

// Fills mesh with the solid of outline; sectors must be prepared for the outline's sectors.
void buildMeshFromOutline(const Outline& outline, const MeshBuildOptions& options,
                          const SectorTable& sectors, Mesh& mesh);

// The whole way from a profile: false, with the reason and mesh emptied, for a profile that
// makes no closed solid (see buildOutline).
bool buildMesh(const Profile& profile, const MeshBuildOptions& options,
               MeshBuildWorkspace& workspace, Mesh& mesh, std::string& reason);

}  // namespace clayvane
