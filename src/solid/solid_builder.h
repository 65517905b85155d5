// The triangles of the solid from its part outlines: rings of vertices around the axis, one
// pole vertex for a point on it, welded seams and flat caps, with shading normals when asked.
#pragma once

#include <string>

#include "solid/solid.h"
#include "solid/solid_outline.h"
#include "solid/sector_table.h"
#include "shape/shape_store.h"

namespace clayvane {

// What one mesh needs besides the result, kept between meshes so that a batch allocates once.
// After a build, report describes the solid.
struct SolidBuildWorkspace {
  SectorTable sectors;
  Outline outline;
  OutlineWorkspace outlineWork;
  SolidReport report;
};

// Fills mesh with the solid of outline; sectors must be prepared for the outline's sectors.
void buildSolidFromOutline(const Outline& outline, const SolidBuildOptions& options,
                          const SectorTable& sectors, Solid& mesh);

// The whole way from a profile: false, with the reason and mesh emptied, for a profile that
// makes no closed solid (see buildOutline).
bool buildSolid(const Profile& profile, const SolidBuildOptions& options,
               SolidBuildWorkspace& workspace, Solid& mesh, std::string& reason);

}  // namespace clayvane
