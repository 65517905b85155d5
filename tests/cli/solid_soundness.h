// A checker, independent of the mesh writer, that a triangle soup read back from a mesh file is a
// sound closed solid: welded on exact positions, every edge in two opposite triangles, no zero-area
// or sliver triangles, every shell facing outward, no self-intersections, manifold vertices.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "mesh_file_reader.h"

namespace clayvane::test {

// The number type the file stores its coordinates in; it sets the size of the sliver bound.
enum class StoredType { Float32, Float64 };

// Counts are after welding; parts are the shells, connected through shared edges.
struct SoundnessReport {
  bool sound = false;
  std::string problem;  // first problem found, human-readable; empty when sound
  std::size_t vertices = 0, triangles = 0, parts = 0;
  std::size_t nonManifoldVertices = 0;
};

// triangles: corner positions exactly as read back from the file. Corners with equal positions are
// one vertex. A triangle is a sliver when its area is below 16 u², u being one unit in the last
// place, in the stored type, of the largest absolute coordinate of the mesh. Up to
// allowedNonManifoldVertices vertices may join otherwise separate shells touching at one point.
// The checks run in this order, the problem being the first failure: finite corners, areas,
// edges, non-manifold vertices, shell volumes, then (only on a mesh passing all those)
// intersections, which use exact predicates and are not limited by any tolerance.
SoundnessReport checkSoundness(const std::vector<std::array<Point3, 3>>& triangles, StoredType type,
                               std::size_t allowedNonManifoldVertices = 0);

// How two triangles of non-zero area meet, corners being shared when exactly equal; the test that
// checkSoundness applies to every pair of triangles whose bounding boxes touch. Closed triangles:
// touching counts as meeting, except at the corners or edge they share.
enum class TriangleContact {
  Apart,               // no common point, or only their shared corners and edge
  Crossing,            // no shared corner, a common point
  BeyondSharedVertex,  // one shared corner, another common point
  FoldedAtSharedEdge,  // one shared edge, in one plane, on the same side of it
  SameCorners,
};
TriangleContact triangleContact(const std::array<Point3, 3>& t, const std::array<Point3, 3>& u);

}  // namespace clayvane::test
