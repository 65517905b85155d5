// The outline of a solid in the (radius, height) half-plane: the chains of its parts, each to
// be revolved about the axis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace clayvane {

// r: distance from the axis; h: height above the solid's lowest point. Both in file units and
// in the file's precision.
struct OutlinePoint {
  double r = 0.0;
  double h = 0.0;
  bool crease = false;  // shading breaks here: a sharp drawn vertex, or a smooth curve's end
};

// One part: a chain of points whose ends, and only they, may lie on the axis, running
// counter-clockwise (r right, h up) around the region it closes with its caps and the axis.
struct OutlinePart {
  std::uint32_t first = 0;  // into Outline::points
  std::uint32_t count = 0;
};

struct Outline {
  std::vector<OutlinePoint> points;
  std::vector<OutlinePart> parts;

  std::span<const OutlinePoint> part(std::size_t index) const {
    return {points.data() + parts[index].first, parts[index].count};
  }
};

}  // namespace clayvane
