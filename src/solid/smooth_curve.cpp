// Each span of a run is the cubic of the centripetal Catmull-Rom spline between two vertices,
// written as a Bezier curve; it is halved (de Casteljau) until its inner control points lie
// within the tolerance of the chord. A Bezier curve lies in the hull of its control points, and
// the distance to a segment is convex, so the chord is then within the tolerance of the curve.
#include "solid/smooth_curve.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace clayvane {
namespace {

struct Vec {
  double r;
  double h;
};

Vec operator+(Vec a, Vec b) {
  return {a.r + b.r, a.h + b.h};
}
Vec operator-(Vec a, Vec b) {
  return {a.r - b.r, a.h - b.h};
}
Vec operator*(Vec a, double k) {
  return {a.r * k, a.h * k};
}
Vec mid(Vec a, Vec b) {
  return {(a.r + b.r) * 0.5, (a.h + b.h) * 0.5};
}

Vec vecOf(const OutlinePoint& p) {
  return {p.r, p.h};
}

double length(Vec v) {
  return std::sqrt(v.r * v.r + v.h * v.h);
}

// The knot step of the centripetal parameterisation: the square root of the distance.
double knotStep(Vec a, Vec b) {
  return std::sqrt(length(b - a));
}

// Distance from p to the segment ab.
double distanceToSegment(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const Vec ap = p - a;
  const double lengthSquared = ab.r * ab.r + ab.h * ab.h;
  double t = lengthSquared > 0.0 ? (ap.r * ab.r + ap.h * ab.h) / lengthSquared : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return length(p - (a + ab * t));
}

using Bezier = std::array<Vec, 4>;

// Halving stops here whatever the tolerance: 2^24 pieces a span.
constexpr int kMaxDepth = 24;

void appendFlattened(const Bezier& curve, double tolerance, std::vector<OutlinePoint>& out) {
  struct Piece {
    Bezier b;
    int depth;
  };
  std::array<Piece, kMaxDepth + 2> stack{};
  int top = 0;
  stack[0] = {curve, 0};
  while (top >= 0) {
    const Piece piece = stack[static_cast<std::size_t>(top--)];
    const Bezier& b = piece.b;
    const double deviation =
        std::fmax(distanceToSegment(b[1], b[0], b[3]), distanceToSegment(b[2], b[0], b[3]));
    if (deviation <= tolerance || piece.depth >= kMaxDepth) {
      out.push_back({b[3].r, b[3].h, false});
      continue;
    }
    const Vec p01 = mid(b[0], b[1]), p12 = mid(b[1], b[2]), p23 = mid(b[2], b[3]);
    const Vec p012 = mid(p01, p12), p123 = mid(p12, p23);
    const Vec centre = mid(p012, p123);
    // The second half goes below the first, so the first is taken next.
    stack[static_cast<std::size_t>(++top)] = {{centre, p123, p23, b[3]}, piece.depth + 1};
    stack[static_cast<std::size_t>(++top)] = {{b[0], p01, p012, centre}, piece.depth + 1};
  }
}

// cos of the largest turn a smooth run may make at a vertex.
constexpr double kCornerCosine = 0.5;  // 60 degrees

}  // namespace

void appendSmoothRun(std::span<const OutlinePoint> run, double tolerance,
                     std::vector<OutlinePoint>& out) {
  const std::size_t n = run.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec p1 = vecOf(run[i]);
    const Vec p2 = vecOf(run[i + 1]);
    const Vec p0 = i == 0 ? p1 * 2.0 - p2 : vecOf(run[i - 1]);
    const Vec p3 = i + 2 == n ? p2 * 2.0 - p1 : vecOf(run[i + 2]);
    const double d0 = knotStep(p0, p1), d1 = knotStep(p1, p2), d2 = knotStep(p2, p3);
    // The tangents at p1 and p2 of the Catmull-Rom segment on knots 0, d0, d0 + d1, ...
    const Vec m1 = (p1 - p0) * (1.0 / d0) - (p2 - p0) * (1.0 / (d0 + d1)) + (p2 - p1) * (1.0 / d1);
    const Vec m2 = (p2 - p1) * (1.0 / d1) - (p3 - p1) * (1.0 / (d1 + d2)) + (p3 - p2) * (1.0 / d2);
    const Bezier bezier = {p1, p1 + m1 * (d1 / 3.0), p2 - m2 * (d1 / 3.0), p2};
    appendFlattened(bezier, tolerance, out);
    // The span's end is the drawn vertex itself, exactly.
    out.back() = {run[i + 1].r, run[i + 1].h, false};
  }
}

void smoothChain(std::span<const OutlinePoint> chain, std::span<const bool> drawnTwice,
                 double tolerance, std::vector<OutlinePoint>& out) {
  const std::size_t n = chain.size();
  std::vector<bool> corner(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || i + 1 == n || drawnTwice[i]) {
      corner[i] = true;
      continue;
    }
    if (chain[i].r == 0.0 || chain[i - 1].r == 0.0 || chain[i + 1].r == 0.0) {
      corner[i] = true;  // a segment that ends on the axis stays straight
      continue;
    }
    const Vec a = vecOf(chain[i]) - vecOf(chain[i - 1]);
    const Vec b = vecOf(chain[i + 1]) - vecOf(chain[i]);
    corner[i] = a.r * b.r + a.h * b.h < kCornerCosine * length(a) * length(b);
  }
  out.clear();
  if (n == 0) return;
  out.push_back({chain[0].r, chain[0].h, true});
  std::size_t start = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!corner[i]) continue;
    if (i - start >= 2) {
      appendSmoothRun(chain.subspan(start, i - start + 1), tolerance, out);
    } else {
      out.push_back({chain[i].r, chain[i].h, false});
    }
    out.back().crease = true;
    start = i;
  }
}

}  // namespace clayvane
