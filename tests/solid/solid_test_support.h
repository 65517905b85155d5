// Small helpers of the mesh tests: profiles from coordinates and the checked mesh of one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solid/solid_export.h"
#include "shape/shape_store.h"

namespace clayvane::test {

using Points = std::vector<std::pair<double, double>>;

// Points go in list order, and count ends as their number, so the list must fit in the profile's
// vertices.
inline Profile profileFrom(const Points& points) {
  Profile profile;
  for (const auto& [x, y] : points)
    profile.vertices[static_cast<std::size_t>(profile.count++)] = {x, y};
  return profile;
}

// The parameter is a copy, so the caller's list keeps its order: A, B, C comes back as C, B, A.
inline Points reversed(Points points) {
  return Points(points.rbegin(), points.rend());
}

// Scale multiplies the profile's coordinates, so 1.0 keeps them as given.
inline SolidBuildOptions doubles(int segments = kWorldSectors, double scale = 1.0) {
  return SolidBuildOptions{segments, scale, SolidPrecision::Float64};
}

inline SolidBuildOptions singles(int segments = kWorldSectors, double scale = 1.0) {
  return SolidBuildOptions{segments, scale, SolidPrecision::Float32};
}

}  // namespace clayvane::test
