// From a stored profile to the outlines of the solid's parts: scaled, in the file's precision,
// each a closed polygon in the (radius, height) half-plane that is checked to be simple.
#pragma once

#include <array>
#include <string>

#include "mesh/mesh.h"
#include "mesh/sector_table.h"
#include "shape/shape_store.h"

namespace clayvane {

// r: distance from the axis; h: height above the solid's lowest point. Both scaled and in the
// file's precision.
struct OutlinePoint {
  double r = 0.0;
  double h = 0.0;
};

// One part: a chain of profile points whose ends, and only they, may lie on the axis, running
// counter-clockwise (r right, h up) around the region it closes with its caps and the axis.
struct OutlinePart {
  std::array<OutlinePoint, MaxProfileVertices> points{};
  int count = 0;
};

// A part needs a point off the axis between two on it, so 13 points make at most 7 parts.
inline constexpr int kMaxOutlineParts = (MaxProfileVertices + 1) / 2;

struct Outline {
  std::array<OutlinePart, kMaxOutlineParts> parts{};
  int partCount = 0;
};

// Builds the parts of profile for options; false, with the reason, for a profile that makes no
// closed solid (too few points, none off the axis, a point left of it, a flat part, an outline
// that crosses or touches itself) or whose coordinates do not fit the file's numbers. The result
// is the same for a profile and the same profile drawn the other way round.
bool buildOutline(const Profile& profile, const MeshBuildOptions& options,
                  const SectorTable& sectors, Outline& outline, std::string& reason);

}  // namespace clayvane
