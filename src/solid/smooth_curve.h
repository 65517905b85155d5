// Smooth curves through drawn vertices: centripetal Catmull-Rom splines cut into straight
// pieces that stay within a tolerance of the curve.
#pragma once

#include <span>
#include <vector>

#include "solid/solid_outline.h"

namespace clayvane {

// Appends to out the pieces of the centripetal (alpha 0.5) Catmull-Rom spline through run
// (at least 3 points, no two neighbours equal), whose ends leave along the first and the last
// segment (phantom points mirrored through the end vertices). The first point of run is not
// appended, every other vertex of run is, exactly; the points between are not creases. No point
// of the curve is farther than tolerance from the pieces, nor any point of the pieces from the
// curve.
void appendSmoothRun(std::span<const OutlinePoint> run, double tolerance,
                     std::vector<OutlinePoint>& out);

// Splits chain at its corners (a point drawn twice in a row, a turn of more than 60 degrees,
// both ends of a segment that ends on the axis, and the chain's ends) and replaces each run of
// three or more points between corners by its smooth curve; corners become creases. drawnTwice
// marks the points that were drawn twice in a row.
void smoothChain(std::span<const OutlinePoint> chain, std::span<const bool> drawnTwice,
                 double tolerance, std::vector<OutlinePoint>& out);

}  // namespace clayvane
