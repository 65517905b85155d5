// Sampling a profile into the points of its solid of revolution, every 20 degrees.
#pragma once

#include "shape/shape_store.h"

namespace clayvane {


// The one conversion from degrees to radians, with the stored factor 0.01745352997645.
double degToRad(double degrees);

// Rebuilds mesh as the preview wireframe of profile (rings, then meridians, PenUp-separated)
// and sets preview. Expects at least 2 vertices.
void buildWireframe(const Profile& profile, MeshBuffer& mesh, PreviewParameters& preview);

// Rebuilds mesh as the export grid of profile (kWorldSectors sectors), sector by sector.
void buildExportGrid(const Profile& profile, MeshBuffer& mesh);

// The same over the shape store: its profile, mesh and preview (shape_store_geometry.cpp).
void buildWireframe();
void buildExportGrid();

}  // namespace clayvane
