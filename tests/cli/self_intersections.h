// The soundness checker's intersection test: how two triangles of a welded mesh meet, and the
// search, pruned by a uniform grid, for a pair of the mesh's triangles that meet where they must
// not. Exact predicates throughout: no tolerance limits what it finds.
#pragma once

#include <string>

#include "solid_soundness.h"
#include "welded_mesh.h"

namespace clayvane::test::soundness {

// How triangles ti and tj of mesh meet, both of non-zero area (see triangleContact).
TriangleContact contactOf(const Welded& mesh, const Corners& ti, const Corners& tj);

// The first pair of triangles found meeting in any way but Apart, as a problem text; empty when
// there is none.
std::string checkIntersections(const Welded& mesh);

}  // namespace clayvane::test::soundness
