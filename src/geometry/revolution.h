// Sampling the profile into the points of its solid of revolution, every 20 degrees.
#pragma once

namespace clayvane {

// The one conversion from degrees to radians, with the stored factor 0.01745352997645.
double degToRad(double degrees);

// Rebuilds shapeStore.mesh as the preview wireframe (rings, then meridians, PenUp-separated)
// and sets shapeStore.preview. Expects at least 2 vertices.
void buildWireframe();

// Rebuilds shapeStore.mesh as the 18-sector export grid, sector by sector.
void buildExportGrid();

}  // namespace clayvane
