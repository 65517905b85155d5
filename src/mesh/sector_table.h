// The directions of the sectors around the axis: sector k at the angle 2 pi k / N.
#pragma once

#include <array>

#include "mesh/mesh.h"

namespace clayvane {

struct SectorTable {
  int segments = 0;
  std::array<double, kMaxMeshSegments> cosines{};
  std::array<double, kMaxMeshSegments> sines{};
};

// Fills table for segments sectors; a table already made for that count is kept as it is.
void prepareSectors(SectorTable& table, int segments);

}  // namespace clayvane
