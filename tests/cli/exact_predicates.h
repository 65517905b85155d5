// Exact geometric predicates for the tests' soundness checker: the signs of 2D and 3D
// orientation determinants, decided exactly for any double coordinates, and the segment and
// triangle meeting tests built on them. Closed figures throughout: touching counts as meeting.
#pragma once

#include <array>
#include <cstddef>

#include "mesh_file_reader.h"

namespace clayvane::test::exact {

// The sign of twice the signed area of the 2D triangle a, b, c: positive when counter-clockwise.
int orient2d(double ax, double ay, double bx, double by, double cx, double cy);

// The same value to a relative error below 2^-20 (and of the exact sign), for measuring areas.
double orient2dValue(double ax, double ay, double bx, double by, double cx, double cy);

// The sign of det[a - d; b - d; c - d]: which side of the plane through a, b, c the point d is.
int orient3d(const Point3& a, const Point3& b, const Point3& c, const Point3& d);

// A plane seen along one coordinate axis: the two axes kept, and the orientation of the triangle
// that chose it (non-zero, so the view is one-to-one on that triangle's plane).
struct View {
  std::size_t u = 0, v = 1;
  int orientation = 0;

  int orient(const Point3& a, const Point3& b, const Point3& c) const {
    return orient2d(a[u], a[v], b[u], b[v], c[u], c[v]);
  }
};

// A view in which the (non-degenerate) triangle a, b, c keeps its area.
View viewOf(const Point3& a, const Point3& b, const Point3& c);

// x, a point of the plane of the triangle a b c that chose view, lies in the closed triangle.
bool insideTriangle(const View& view, const Point3& a, const Point3& b, const Point3& c,
                    const Point3& x);

// The closed segment p q and the closed triangle a b c have a point in common.
// sideP and sideQ are the sides of the triangle's plane p and q lie on (orient3d(a, b, c, x)).
bool segmentMeetsTriangle(const Point3& p, const Point3& q, int sideP, int sideQ, const Point3& a,
                          const Point3& b, const Point3& c);

// Two triangles of one plane, each of non-zero area, have a point in common.
bool coplanarTrianglesMeet(const std::array<Point3, 3>& t, const std::array<Point3, 3>& u);

}  // namespace clayvane::test::exact
