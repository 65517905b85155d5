// The directions of the sectors around the axis: sector k at the angle 2 pi k / N.
#pragma once

#include <array>

#include "solid/solid.h"

namespace clayvane {

struct SectorTable {
  int segments = 0;
  std::array<double, kMaxSolidSegments> cosines{};
  std::array<double, kMaxSolidSegments> sines{};
};

// Fills table for segments sectors; a table already made for that count is kept as it is.
void prepareSectors(SectorTable& table, int segments);

// How deep the flats of a ring of radius with segments sectors are: radius (1 - cos(pi / N)),
// computed alike on every host.
double flatDepth(double radius, int segments);

// The fewest sectors, kWorldSectors to kMaxSolidSegments, whose flats on a ring of radius
// are no deeper than tolerance; kMaxSolidSegments when none is.
int sectorsForTolerance(double radius, double tolerance);

}  // namespace clayvane
