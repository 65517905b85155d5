// The exact predicates: a floating-point filter for each orientation determinant, exact
// expansion arithmetic where the filter cannot decide, and the segment and triangle tests on them.
#include "exact_predicates.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace clayvane::test::exact {
namespace {

// ---- Exact orientation predicates ----
// A filter in double arithmetic decides the sign whenever the rounding error bound allows; the rest
// is computed exactly as an expansion: a sum of non-overlapping doubles, smallest first, zeros
// dropped, whose largest part carries the sign of the true value. This relies on IEEE double
// arithmetic rounding to nearest without fused contraction (the project builds ISO C++, which
// keeps contraction off) and on no product of coordinate differences underflowing.

constexpr double kEpsilon = 0x1p-53;  // half a unit in the last place of 1.0
constexpr double kOrient2dBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kOrient3dBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;

template <std::size_t N>
struct Expansion {
  std::array<double, N> part{};
  std::size_t size = 0;

  void push(double v) {
    if (v != 0.0) part[size++] = v;
  }
  int sign() const { return size == 0 ? 0 : (part[size - 1] > 0.0 ? 1 : -1); }
  double estimate() const {
    double total = 0.0;
    for (std::size_t i = 0; i < size; ++i) total += part[i];
    return total;
  }
};

void twoSum(double a, double b, double& high, double& low) {
  high = a + b;
  const double bVirtual = high - a;
  const double aVirtual = high - bVirtual;
  low = (a - aVirtual) + (b - bVirtual);
}

// Exact when |a| >= |b| or a is zero.
void fastTwoSum(double a, double b, double& high, double& low) {
  high = a + b;
  low = b - (high - a);
}

void twoProduct(double a, double b, double& high, double& low) {
  high = a * b;
  low = std::fma(a, b, -high);
}

Expansion<2> difference(double a, double b) {
  const double high = a - b;
  const double bVirtual = a - high;
  const double aVirtual = high + bVirtual;
  Expansion<2> e;
  e.push((a - aVirtual) + (bVirtual - b));
  e.push(high);
  return e;
}

// Adds b to e in place; e needs room for one more part.
template <std::size_t N>
void grow(Expansion<N>& e, double b) {
  double carry = b;
  std::size_t out = 0;
  for (std::size_t i = 0; i < e.size; ++i) {
    double high = 0.0, low = 0.0;
    twoSum(carry, e.part[i], high, low);
    carry = high;
    if (low != 0.0) e.part[out++] = low;
  }
  if (carry != 0.0) e.part[out++] = carry;
  e.size = out;
}

template <std::size_t N, std::size_t M>
Expansion<N + M> sumOf(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<N + M> h;
  for (std::size_t i = 0; i < e.size; ++i) h.part[i] = e.part[i];
  h.size = e.size;
  for (std::size_t i = 0; i < f.size; ++i) grow(h, f.part[i]);
  return h;
}

template <std::size_t N>
Expansion<N> negated(Expansion<N> e) {
  for (std::size_t i = 0; i < e.size; ++i) e.part[i] = -e.part[i];
  return e;
}

template <std::size_t N>
Expansion<2 * N> scaledBy(const Expansion<N>& e, double b) {
  Expansion<2 * N> h;
  if (e.size == 0 || b == 0.0) return h;
  double carry = 0.0, low = 0.0;
  twoProduct(e.part[0], b, carry, low);
  h.push(low);
  for (std::size_t i = 1; i < e.size; ++i) {
    double productHigh = 0.0, productLow = 0.0, partial = 0.0;
    twoProduct(e.part[i], b, productHigh, productLow);
    twoSum(carry, productLow, partial, low);
    h.push(low);
    fastTwoSum(productHigh, partial, carry, low);
    h.push(low);
  }
  h.push(carry);
  return h;
}

template <std::size_t N, std::size_t M>
Expansion<2 * N * M> productOf(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<2 * N * M> h;
  for (std::size_t j = 0; j < f.size; ++j) {
    const Expansion<2 * N> term = scaledBy(e, f.part[j]);
    for (std::size_t i = 0; i < term.size; ++i) grow(h, term.part[i]);
  }
  return h;
}

Expansion<2> exactProduct(double a, double b) {
  double high = 0.0, low = 0.0;
  twoProduct(a, b, high, low);
  Expansion<2> e;
  e.push(low);
  e.push(high);
  return e;
}

// Twice the signed area of the 2D triangle a, b, c: positive when counter-clockwise.
[[gnu::noinline]] Expansion<16> orient2dExact(double ax, double ay, double bx, double by, double cx,
                                              double cy) {
  return sumOf(productOf(difference(ax, cx), difference(by, cy)),
               negated(productOf(difference(ay, cy), difference(bx, cx))));
}

int signOf(double v) {
  return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

}  // namespace

int orient2d(double ax, double ay, double bx, double by, double cx, double cy) {
  if ((ax == cx || by == cy) && (ay == cy || bx == cx)) return 0;
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  const double bound = kOrient2dBound * (std::abs(left) + std::abs(right));
  if (det > bound || -det > bound) return signOf(det);
  return orient2dExact(ax, ay, bx, by, cx, cy).sign();
}

// The same value to a relative error below 2^-20 (and of the exact sign), for measuring areas.
double orient2dValue(double ax, double ay, double bx, double by, double cx, double cy) {
  if ((ax == cx || by == cy) && (ay == cy || bx == cx)) return 0.0;
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  const double bound = kOrient2dBound * (std::abs(left) + std::abs(right));
  if (std::abs(det) > bound * 0x1p20) return det;
  return orient2dExact(ax, ay, bx, by, cx, cy).estimate();
}

namespace {

// The exact sign, kept out of line so the filter's frame stays small.
[[gnu::noinline]] int orient3dExact(const Point3& a, const Point3& b, const Point3& c,
                                    const Point3& d) {
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  const Expansion<2> eax = difference(a[0], d[0]), ebx = difference(b[0], d[0]),
                     ecx = difference(c[0], d[0]);
  const Expansion<2> eay = difference(a[1], d[1]), eby = difference(b[1], d[1]),
                     ecy = difference(c[1], d[1]);
  const Expansion<2> eaz = difference(a[2], d[2]), ebz = difference(b[2], d[2]),
                     ecz = difference(c[2], d[2]);
  const bool exactDifferences = eax.size < 2 && ebx.size < 2 && ecx.size < 2 && eay.size < 2 &&
                                eby.size < 2 && ecy.size < 2 && eaz.size < 2 && ebz.size < 2 &&
                                ecz.size < 2;
  if (exactDifferences) {
    // The rounded differences above are exact (as for all float32 coordinates of one mesh).
    const Expansion<4> minorBc = sumOf(exactProduct(bdx, cdy), negated(exactProduct(cdx, bdy)));
    const Expansion<4> minorCa = sumOf(exactProduct(cdx, ady), negated(exactProduct(adx, cdy)));
    const Expansion<4> minorAb = sumOf(exactProduct(adx, bdy), negated(exactProduct(bdx, ady)));
    return sumOf(sumOf(scaledBy(minorBc, adz), scaledBy(minorCa, bdz)), scaledBy(minorAb, cdz))
        .sign();
  }
  const Expansion<16> bc = sumOf(productOf(ebx, ecy), negated(productOf(ecx, eby)));
  const Expansion<16> ca = sumOf(productOf(ecx, eay), negated(productOf(eax, ecy)));
  const Expansion<16> ab = sumOf(productOf(eax, eby), negated(productOf(ebx, eay)));
  return sumOf(sumOf(productOf(eaz, bc), productOf(ebz, ca)), productOf(ecz, ab)).sign();
}

}  // namespace

// The sign of det[a - d; b - d; c - d]: which side of the plane through a, b, c the point d is.
int orient3d(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  for (std::size_t k = 0; k < 3; ++k)
    if (a[k] == d[k] && b[k] == d[k] && c[k] == d[k]) return 0;
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
  const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * std::abs(adz) +
                           (std::abs(cdxady) + std::abs(adxcdy)) * std::abs(bdz) +
                           (std::abs(adxbdy) + std::abs(bdxady)) * std::abs(cdz);
  const double bound = kOrient3dBound * permanent;
  if (det > bound || -det > bound) return signOf(det);
  return orient3dExact(a, b, c, d);
}

// ---- Predicates on triangles and segments ----

// A view in which the (non-degenerate) triangle a, b, c keeps its area.
View viewOf(const Point3& a, const Point3& b, const Point3& c) {
  constexpr std::array<std::pair<std::size_t, std::size_t>, 3> kViews = {{{1, 2}, {2, 0}, {0, 1}}};
  View view;
  for (const auto& [u, v] : kViews) {
    view.u = u;
    view.v = v;
    view.orientation = view.orient(a, b, c);
    if (view.orientation != 0) break;
  }
  return view;
}

bool insideTriangle(const View& view, const Point3& a, const Point3& b, const Point3& c,
                    const Point3& x) {
  const int s = view.orientation;
  return view.orient(a, b, x) * s >= 0 && view.orient(b, c, x) * s >= 0 &&
         view.orient(c, a, x) * s >= 0;
}

namespace {

// x, known to be on the line through p and q, lies on the closed segment p q.
bool withinSegment(const View& view, const Point3& p, const Point3& q, const Point3& x) {
  for (const std::size_t k : {view.u, view.v})
    if (x[k] < std::min(p[k], q[k]) || x[k] > std::max(p[k], q[k])) return false;
  return true;
}

// Closed segments p q and r s of one plane have a point in common.
bool segmentsMeet(const View& view, const Point3& p, const Point3& q, const Point3& r,
                  const Point3& s) {
  const int d1 = view.orient(p, q, r), d2 = view.orient(p, q, s);
  const int d3 = view.orient(r, s, p), d4 = view.orient(r, s, q);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && withinSegment(view, p, q, r)) || (d2 == 0 && withinSegment(view, p, q, s)) ||
         (d3 == 0 && withinSegment(view, r, s, p)) || (d4 == 0 && withinSegment(view, r, s, q));
}

}  // namespace

// The closed segment p q and the closed triangle a b c have a point in common.
// sideP and sideQ are the sides of the triangle's plane p and q lie on (orient3d(a, b, c, x)).
bool segmentMeetsTriangle(const Point3& p, const Point3& q, int sideP, int sideQ, const Point3& a,
                          const Point3& b, const Point3& c) {
  if (sideP != 0 && sideP == sideQ) return false;
  if (sideP == 0 && sideQ == 0) {
    const View view = viewOf(a, b, c);
    return insideTriangle(view, a, b, c, p) || insideTriangle(view, a, b, c, q) ||
           segmentsMeet(view, p, q, a, b) || segmentsMeet(view, p, q, b, c) ||
           segmentsMeet(view, p, q, c, a);
  }
  // The segment crosses or touches the plane at one point; the line through it passes through
  // the closed triangle when it passes no edge on the far side.
  const int s1 = orient3d(p, q, a, b), s2 = orient3d(p, q, b, c), s3 = orient3d(p, q, c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// Two triangles of one plane have a point in common unless the line of an edge of one has the
// whole of the other strictly on its outer side.
bool coplanarTrianglesMeet(const std::array<Point3, 3>& t, const std::array<Point3, 3>& u) {
  const View view = viewOf(t[0], t[1], t[2]);
  const int turnU = view.orient(u[0], u[1], u[2]);
  const auto separates = [&](const std::array<Point3, 3>& edges, int turn,
                             const std::array<Point3, 3>& other) {
    for (std::size_t k = 0; k < 3; ++k) {
      const Point3& from = edges[k];
      const Point3& to = edges[(k + 1) % 3];
      if (view.orient(from, to, other[0]) * turn < 0 &&
          view.orient(from, to, other[1]) * turn < 0 && view.orient(from, to, other[2]) * turn < 0)
        return true;
    }
    return false;
  };
  return !separates(t, view.orientation, u) && !separates(u, turnU, t);
}

}  // namespace clayvane::test::exact
