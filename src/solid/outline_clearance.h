// Whether the part outlines of a solid keep clear of each other in the profile's plane: the
// triangles of a revolved segment lie, within a sector, over that segment, so outlines that do
// not meet and keep a few units in the last place apart give triangles that never meet, even
// after every coordinate is rounded to the file's numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "solid/outline.h"

namespace clayvane {

enum class ClearanceFault {
  None,
  SelfCrossing,  // two edges of part `first` meet where they should not
  Overlap,       // parts `first` and `second` meet or overlap
  TooClose,      // two features nearer each other than the clearance
};

struct ClearanceResult {
  ClearanceFault fault = ClearanceFault::None;
  int first = 0;  // 0-based part numbers
  int second = 0;
};

struct ClearanceWorkspace {
  struct Edge {
    double r0, h0, r1, h1;
    double hLow, hHigh, rLow, rHigh;  // bounding box grown by the clearance
    std::int32_t part;
    std::int32_t index;  // position in its part's polygon
    std::int32_t polygonSize;
  };
  std::vector<Edge> edges;
  std::vector<std::uint32_t> order;
};

// Checks every edge of every part's closed polygon (caps and the closing run along the axis
// included) against every other whose box comes within clearance: edges that cross or touch
// other than neighbours at their shared end, and points nearer than clearance to an edge they
// do not end, are faults. Crossings and overlaps are reported before closeness.
ClearanceResult checkClearance(const Outline& outline, double clearance,
                               ClearanceWorkspace& workspace);

}  // namespace clayvane
