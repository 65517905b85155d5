// The proof that a mesh is a closed, clean solid as its file stores it, before any byte is
// written: with corners welded by their stored positions, every edge shared by exactly two
// triangles running in opposite directions, no triangle of zero area or a sliver, no edge
// shared between parts (which may share only a point of the axis), and a positive signed volume
// for every part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solid/solid.h"

namespace clayvane {

// The check's tables, kept between meshes.
struct SolidCheckWorkspace {
  // A corner of a triangle: the vertices after and before it (counter-clockwise).
  struct Corner {
    std::uint32_t after, before;
  };
  std::vector<std::uint32_t> starts;     // where each vertex's corners start in corners
  std::vector<Corner> corners;           // the corners, grouped by their vertex
  std::vector<std::uint32_t> filled;     // fill cursors of corners
  std::vector<std::uint32_t> entered;    // the last vertex each vertex was seen entering
  std::vector<std::uint32_t> left;       // the last vertex each vertex was seen leaving towards
  std::vector<std::uint32_t> positions;  // the weld's hash table of vertex indices
  std::vector<std::uint32_t> welded;     // each vertex's first vertex at its position
};

enum class SolidCheckResult {
  Sound,
  TooFine,  // a triangle too small for the stored numbers: its points are too close together
  Broken,   // not a closed, consistently outward solid
};

// Sound when mesh passes; otherwise what failed, in reason. precision is the file's: a triangle
// whose area is below 16 square units in the last place of the largest coordinate is a sliver.
// Linear in the triangles.
SolidCheckResult checkSolid(const Solid& mesh, SolidPrecision precision,
                            SolidCheckWorkspace& workspace, std::string& reason);

}  // namespace clayvane
