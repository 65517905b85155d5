// Sector directions, computed once per sector count.
#include "mesh/sector_table.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace clayvane {

// Computes the directions once per count. The count is stored last and marks the entries as valid;
// segments must not exceed kMaxMeshSegments, which buildMesh ensures beforehand.
void prepareSectors(SectorTable& table, int segments) {
  if (table.segments == segments) return;
  for (int k = 0; k < segments; ++k) {
    const double angle = 2.0 * std::numbers::pi * k / segments;
    table.cosines[static_cast<std::size_t>(k)] = std::cos(angle);
    table.sines[static_cast<std::size_t>(k)] = std::sin(angle);
  }
  table.segments = segments;
}

}  // namespace clayvane
