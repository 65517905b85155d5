// Profile to part outlines: canonical order, scaling into the file's numbers, merging of points
// the file cannot tell apart, splitting at the axis, orientation and the simplicity checks.
#include "mesh/mesh_outline.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace clayvane {
namespace {

// The range of magnitudes in which the mesh check's products stay exact enough and finite.
constexpr double kFloat64Smallest = 1e-100;
constexpr double kFloat64Largest = 1e100;

// Whether a scaled, non-zero value keeps its magnitude in the file's numbers.
bool fits(double scaled, MeshPrecision precision) {
  if (!std::isfinite(scaled) || scaled == 0.0) return false;
  const double magnitude = std::fabs(storedValue(scaled, precision));
  if (precision == MeshPrecision::Float32)
    return magnitude >= static_cast<double>(FLT_MIN) && magnitude <= static_cast<double>(FLT_MAX);
  return magnitude >= kFloat64Smallest && magnitude <= kFloat64Largest;
}

const char* numbersName(MeshPrecision precision) {
  return precision == MeshPrecision::Float32 ? "the file's 32-bit floats"
                                             : "the range 1e-100 to 1e100";
}

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Lip-to-foot and foot-to-lip give the same sequence: the one whose first differing vertex is
// higher on the screen (then further left).
bool readReversed(const Profile& profile, int count) {
  for (int i = 0; i < count; ++i) {
    const ProfileVertex& a = profile.vertices[static_cast<std::size_t>(i)];
    const ProfileVertex& b = profile.vertices[static_cast<std::size_t>(count - 1 - i)];
    if (a.y != b.y) return b.y < a.y;
    if (a.x != b.x) return b.x < a.x;
  }
  return false;
}

// Two points at one height whose rings share a vertex in the file's numbers are one point, so
// no triangle between them collapses.
bool ringsMeet(const OutlinePoint& p, const OutlinePoint& q, const SectorTable& sectors,
               MeshPrecision precision) {
  if (p.h != q.h || p.r == 0.0 || q.r == 0.0) return false;
  for (int k = 0; k < sectors.segments; ++k) {
    const double c = sectors.cosines[static_cast<std::size_t>(k)];
    const double s = sectors.sines[static_cast<std::size_t>(k)];
    if (storedValue(p.r * c, precision) == storedValue(q.r * c, precision) &&
        storedValue(p.r * s, precision) == storedValue(q.r * s, precision))
      return true;
  }
  return false;
}

double orient(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
  return (b.r - a.r) * (c.h - a.h) - (b.h - a.h) * (c.r - a.r);
}

int sign(double v) {
  return (v > 0.0) - (v < 0.0);
}

// p, known to be on the line through a and b, lies within the segment ab.
bool withinBox(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& p) {
  return std::fmin(a.r, b.r) <= p.r && p.r <= std::fmax(a.r, b.r) && std::fmin(a.h, b.h) <= p.h &&
         p.h <= std::fmax(a.h, b.h);
}

// The closed segments ab and cd have a point in common.
bool segmentsMeet(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c,
                  const OutlinePoint& d) {
  const int o1 = sign(orient(a, b, c));
  const int o2 = sign(orient(a, b, d));
  const int o3 = sign(orient(c, d, a));
  const int o4 = sign(orient(c, d, b));
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && withinBox(a, b, c)) || (o2 == 0 && withinBox(a, b, d)) ||
         (o3 == 0 && withinBox(c, d, a)) || (o4 == 0 && withinBox(c, d, b));
}

// The closed polygon of a part: the cap centre of an off-axis first point, the chain, the cap
// centre of an off-axis last point; it closes along the axis.
struct Polygon {
  std::array<OutlinePoint, MaxProfileVertices + 2> points{};
  int count = 0;
};

Polygon polygonOf(const OutlinePart& part) {
  Polygon polygon;
  const OutlinePoint& first = part.points[0];
  const OutlinePoint& last = part.points[static_cast<std::size_t>(part.count - 1)];
  auto add = [&polygon](const OutlinePoint& p) {
    polygon.points[static_cast<std::size_t>(polygon.count++)] = p;
  };
  if (first.r != 0.0) add({0.0, first.h});
  for (int i = 0; i < part.count; ++i) add(part.points[static_cast<std::size_t>(i)]);
  if (last.r != 0.0) add({0.0, last.h});
  return polygon;
}

double signedArea(const Polygon& polygon) {
  double twice = 0.0;
  for (int i = 0; i < polygon.count; ++i) {
    const OutlinePoint& a = polygon.points[static_cast<std::size_t>(i)];
    const OutlinePoint& b = polygon.points[static_cast<std::size_t>((i + 1) % polygon.count)];
    twice += a.r * b.h - b.r * a.h;
  }
  return twice / 2.0;
}

// No two edges meet except neighbours at their shared end, and no edge has zero length.
bool isSimple(const Polygon& polygon) {
  const int n = polygon.count;
  auto at = [&polygon, n](int i) -> const OutlinePoint& {
    return polygon.points[static_cast<std::size_t>(((i % n) + n) % n)];
  };
  for (int i = 0; i < n; ++i) {
    const OutlinePoint& a = at(i);
    const OutlinePoint& b = at(i + 1);
    if (a.r == b.r && a.h == b.h) return false;
    // A neighbour that turns straight back runs along this edge.
    const OutlinePoint& c = at(i + 2);
    if (orient(a, b, c) == 0.0 && (a.r - b.r) * (c.r - b.r) + (a.h - b.h) * (c.h - b.h) > 0.0)
      return false;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the closing edge
      if (segmentsMeet(at(i), at(i + 1), at(j), at(j + 1))) return false;
    }
  }
  return true;
}

void reverse(OutlinePart& part) {
  for (int i = 0, j = part.count - 1; i < j; ++i, --j)
    std::swap(part.points[static_cast<std::size_t>(i)], part.points[static_cast<std::size_t>(j)]);
}

bool addPart(Outline& outline, const OutlinePoint* points, int count, std::string& reason) {
  bool offAxis = false;
  for (int i = 0; i < count; ++i) offAxis = offAxis || points[i].r != 0.0;
  if (!offAxis) return true;  // a run along the axis turns into nothing
  const int number = outline.partCount + 1;
  OutlinePart& part = outline.parts[static_cast<std::size_t>(outline.partCount)];
  part.count = count;
  for (int i = 0; i < count; ++i) part.points[static_cast<std::size_t>(i)] = points[i];
  const double area = signedArea(polygonOf(part));
  if (area == 0.0) {
    reason = "part " + std::to_string(number) + " of the solid is flat: its outline has no area";
    return false;
  }
  if (area < 0.0) reverse(part);
  if (!isSimple(polygonOf(part))) {
    reason = "the outline of part " + std::to_string(number) + " crosses or touches itself";
    return false;
  }
  ++outline.partCount;
  return true;
}

}  // namespace

bool buildOutline(const Profile& profile, const MeshBuildOptions& options,
                  const SectorTable& sectors, Outline& outline, std::string& reason) {
  outline.partCount = 0;
  const int count = profile.count < 0                    ? 0
                    : profile.count > MaxProfileVertices ? MaxProfileVertices
                                                         : profile.count;
  const auto vertex = [&profile](int i) -> const ProfileVertex& {
    return profile.vertices[static_cast<std::size_t>(i)];
  };
  for (int i = 0; i < count; ++i) {
    if (vertex(i).x < 0.0) {
      reason = "vertex " + std::to_string(i + 1) +
               " lies left of the axis (x = " + numberText(vertex(i).x) + ")";
      return false;
    }
  }

  // Points on the axis whose neighbours are on it too make only runs along the axis; they take
  // no part in the solid, nor in where its lowest point is.
  bool anyOffAxis = false;
  for (int i = 0; i < count; ++i) anyOffAxis = anyOffAxis || vertex(i).x > 0.0;
  std::array<bool, MaxProfileVertices> used{};
  double lowestRow = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < count; ++i) {
    const bool nearSolid = vertex(i).x > 0.0 || (i > 0 && vertex(i - 1).x > 0.0) ||
                           (i + 1 < count && vertex(i + 1).x > 0.0);
    used[static_cast<std::size_t>(i)] = nearSolid || !anyOffAxis;
    if (used[static_cast<std::size_t>(i)]) lowestRow = std::fmax(lowestRow, vertex(i).y);
  }

  const bool reversed = readReversed(profile, count);
  const MeshPrecision precision = options.precision;
  std::array<OutlinePoint, MaxProfileVertices> points{};
  int distinct = 0;
  for (int j = 0; j < count; ++j) {
    const int i = reversed ? count - 1 - j : j;
    if (!used[static_cast<std::size_t>(i)]) continue;
    const double radius = vertex(i).x * options.scale;
    const double height = (lowestRow - vertex(i).y) * options.scale;
    if ((vertex(i).x != 0.0 && !fits(radius, precision)) ||
        (lowestRow != vertex(i).y && !fits(height, precision))) {
      reason = "vertex " + std::to_string(i + 1) + " does not fit " + numbersName(precision) +
               " after scaling";
      return false;
    }
    const OutlinePoint point{storedValue(radius, precision), storedValue(height, precision)};
    if (distinct > 0) {
      const OutlinePoint& previous = points[static_cast<std::size_t>(distinct - 1)];
      if ((previous.r == point.r && previous.h == point.h) ||
          ringsMeet(previous, point, sectors, precision))
        continue;
    }
    points[static_cast<std::size_t>(distinct++)] = point;
  }
  if (distinct < 2) {
    reason = "the profile has fewer than 2 distinct points";
    return false;
  }
  if (!anyOffAxis) {
    reason = "no point of the profile lies off the axis";
    return false;
  }

  // Every point on the axis ends one part and starts the next.
  int start = 0;
  for (int i = 1; i < distinct; ++i) {
    if (points[static_cast<std::size_t>(i)].r != 0.0) continue;
    if (!addPart(outline, &points[static_cast<std::size_t>(start)], i - start + 1, reason))
      return false;
    start = i;
  }
  if (start < distinct - 1 &&
      !addPart(outline, &points[static_cast<std::size_t>(start)], distinct - start, reason))
    return false;
  return true;
}

}  // namespace clayvane
