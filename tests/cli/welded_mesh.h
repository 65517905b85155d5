// The soundness checker's view of a triangle soup: corners welded into one vertex where their
// positions are exactly equal, and the wording of points and numbers in its messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh_file_reader.h"

namespace clayvane::test::soundness {

using Corners = std::array<std::uint32_t, 3>;

struct Welded {
  std::vector<Point3> points;      // distinct positions, in increasing order
  std::vector<Corners> triangles;  // the soup's triangles in order, as indices into points
};

Welded weld(const std::vector<std::array<Point3, 3>>& soup);

// "(x, y, z)" to 17 digits, so that distinct points read differently.
std::string describe(const Point3& p);
// A measure (an area, a volume) to 6 digits.
std::string describe(long double value);

}  // namespace clayvane::test::soundness
