// Volume and surface area of a profile's solid computed straight from the profile, by the
// formulas of the frustum of regular N-gons: the independent yardstick of the mesh tests.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace clayvane::test {

struct ReferenceSolid {
  double volume = 0.0;
  double area = 0.0;
  int parts = 0;
};

// points: (x, y) in stored form (x right of the axis, y the screen row, growing downwards),
// free of repeated and axis-only runs; scale: millimetres per unit of width; rowAspect: a row's
// height in widths of a column.
ReferenceSolid referenceSolid(const std::vector<std::pair<double, double>>& points, int segments,
                              double scale, double rowAspect = 1.0);

}  // namespace clayvane::test
