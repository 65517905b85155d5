// Profile to part outlines: canonical order, proportions and size, smooth curves, rounding into
// the file's numbers, merging of points the file cannot tell apart, splitting at the axis,
// orientation, the simplicity and clearance checks, and the solid's printing report.
#include "solid/solid_outline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "solid/outline_clearance.h"
#include "solid/outline_report.h"
#include "solid/part_names.h"
#include "solid/smooth_curve.h"

namespace clayvane {
namespace {

// The range of magnitudes in which the mesh check's products stay exact enough and finite.
constexpr double kFloat64Smallest = 1e-100;
constexpr double kFloat64Largest = 1e100;

// Whether a scaled, non-zero value keeps its magnitude in the file's numbers.
bool fits(double scaled, SolidPrecision precision) {
  if (!std::isfinite(scaled) || scaled == 0.0) return false;
  const double magnitude = std::fabs(storedValue(scaled, precision));
  if (precision == SolidPrecision::Float32)
    return magnitude >= static_cast<double>(FLT_MIN) && magnitude <= static_cast<double>(FLT_MAX);
  return magnitude >= kFloat64Smallest && magnitude <= kFloat64Largest;
}

const char* numbersName(SolidPrecision precision) {
  return precision == SolidPrecision::Float32 ? "the file's 32-bit floats"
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
               SolidPrecision precision) {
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

// Summed in the polygon's order: the first cap's edge, the chain, the last cap's edge.
double twiceSignedArea(std::span<const OutlinePoint> part) {
  const OutlinePoint& first = part.front();
  const OutlinePoint& last = part.back();
  double twice = 0.0;
  twice += 0.0 * first.h - first.r * first.h;
  for (std::size_t i = 0; i + 1 < part.size(); ++i)
    twice += part[i].r * part[i + 1].h - part[i + 1].r * part[i].h;
  twice += last.r * last.h - 0.0 * last.h;
  return twice;
}

// Reverses the points of a part in place.
void reverseRange(std::vector<OutlinePoint>& points, std::size_t first, std::size_t count) {
  std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first),
               points.begin() + static_cast<std::ptrdiff_t>(first + count));
}

bool addPart(Outline& outline, std::span<const OutlinePoint> points, std::string& reason) {
  bool offAxis = false;
  for (const OutlinePoint& p : points) offAxis = offAxis || p.r != 0.0;
  if (!offAxis) return true;  // a run along the axis turns into nothing
  const std::size_t number = outline.parts.size() + 1;
  const auto first = static_cast<std::uint32_t>(outline.points.size());
  outline.points.insert(outline.points.end(), points.begin(), points.end());
  outline.parts.push_back({first, static_cast<std::uint32_t>(points.size())});
  const double area = twiceSignedArea(outline.part(number - 1));
  if (area == 0.0) {
    reason = "the " + partOrdinal(number) + " part of the solid is flat: its outline has no area";
    return false;
  }
  if (area < 0.0) reverseRange(outline.points, first, points.size());
  return true;
}

// One unit in the last place of value in the file's numbers.
double unitInLastPlace(double value, SolidPrecision precision) {
  if (value == 0.0) return 0.0;
  const int mantissaBits = precision == SolidPrecision::Float32 ? 23 : 52;
  return std::ldexp(1.0, std::ilogb(value) - mantissaBits);
}

// Features nearer than this many units in the last place of the largest coordinate are refused:
// rounding moves each corner by at most half a unit, and a sector's triangles lie over their
// outline segment seen at cos(pi / N) >= 1/2.
constexpr double kClearanceUnits = 8.0;

// The largest coordinate whose volume and area the file's numbers still hold, and the smallest
// whose squared units in the last place do not vanish.
bool sizeFits(double largest, SolidPrecision precision) {
  if (precision == SolidPrecision::Float32) return largest >= 1e-12 && largest <= 1e12;
  return largest >= 1e-90 && largest <= 1e90;
}

const char* tooClose = "points closer together than the file's numbers can keep apart";

// Marks as creases the drawn vertices where the outline turns by more than 30 degrees, and the
// chain's ends.
void markSharpTurns(std::vector<OutlinePoint>& chain) {
  constexpr double kCreaseCosine = 0.86602540378443865;  // cos 30 degrees
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i == 0 || i + 1 == chain.size()) {
      chain[i].crease = true;
      continue;
    }
    const double ar = chain[i].r - chain[i - 1].r, ah = chain[i].h - chain[i - 1].h;
    const double br = chain[i + 1].r - chain[i].r, bh = chain[i + 1].h - chain[i].h;
    chain[i].crease = ar * br + ah * bh <
                      kCreaseCosine * std::sqrt(ar * ar + ah * ah) * std::sqrt(br * br + bh * bh);
  }
}

}  // namespace

bool buildOutline(const Profile& profile, const SolidBuildOptions& options, SectorTable& sectors,
                  OutlineWorkspace& workspace, Outline& outline, SolidReport& report,
                  std::string& reason) {
  outline.points.clear();
  outline.parts.clear();
  report = SolidReport{};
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
  const SolidPrecision precision = options.precision;
  const double aspect = options.rowAspect;
  const double unit = options.unit;

  // The scale, per pixel of width, from the drawn extent.
  double widest = 0.0, tallest = 0.0;
  for (int i = 0; i < count; ++i) {
    if (!used[static_cast<std::size_t>(i)]) continue;
    widest = std::fmax(widest, vertex(i).x);
    tallest = std::fmax(tallest, (lowestRow - vertex(i).y) * aspect);
  }
  double scaleMm = options.scaleMm > 0.0 ? options.scaleMm : options.scale * unit;
  double scaleFile = options.scale;
  if (options.sizing != SolidSizing::Scale) {
    const double extent = options.sizing == SolidSizing::Height ? tallest : 2.0 * widest;
    scaleMm = extent > 0.0 ? options.size / extent : 1.0;
    scaleFile = scaleMm / unit;
  }

  // The chain in file units, in reading order; drawn vertex numbers kept for messages.
  std::vector<OutlinePoint>& drawn = workspace.drawn;
  drawn.clear();
  double largestRadiusMm = 0.0;
  if (!options.smooth) {
    for (int j = 0; j < count; ++j) {
      const int i = reversed ? count - 1 - j : j;
      if (!used[static_cast<std::size_t>(i)]) continue;
      const double radius = vertex(i).x * scaleFile;
      const double height = (lowestRow - vertex(i).y) * aspect * scaleFile;
      if ((vertex(i).x != 0.0 && !fits(radius, precision)) ||
          (lowestRow != vertex(i).y && !fits(height, precision))) {
        reason = "vertex " + std::to_string(i + 1) + " does not fit " + numbersName(precision) +
                 " after scaling";
        return false;
      }
      drawn.push_back({radius, height, false});
    }
    largestRadiusMm = widest * scaleMm;
  } else {
    // In millimetres: the corners, the curves, then the size the curves give.
    std::vector<OutlinePoint>& mm = workspace.chain;
    mm.clear();
    std::array<bool, MaxProfileVertices> twice{};
    for (int j = 0; j < count; ++j) {
      const int i = reversed ? count - 1 - j : j;
      if (!used[static_cast<std::size_t>(i)]) continue;
      const OutlinePoint p{vertex(i).x * scaleMm, (lowestRow - vertex(i).y) * aspect * scaleMm,
                           false};
      if (!mm.empty() && mm.back().r == p.r && mm.back().h == p.h) {
        twice[mm.size() - 1] = true;
        continue;
      }
      mm.push_back(p);
    }
    std::vector<OutlinePoint>& curve = workspace.smooth;
    smoothChain(mm, std::span<const bool>(twice.data(), mm.size()), options.tolerance, curve);
    double low = std::numeric_limits<double>::infinity(), high = -low, wide = 0.0;
    for (const OutlinePoint& p : curve) {
      if (p.r < 0.0 || (p.r == 0.0 && !p.crease)) {
        reason = "the smooth curve crosses the axis";
        return false;
      }
      low = std::fmin(low, p.h);
      high = std::fmax(high, p.h);
      wide = std::fmax(wide, p.r);
    }
    double factor = 1.0;
    if (options.sizing != SolidSizing::Scale) {
      const double extent = options.sizing == SolidSizing::Height ? high - low : 2.0 * wide;
      factor = extent > 0.0 ? options.size / extent : 1.0;
    }
    scaleMm *= factor;
    for (const OutlinePoint& p : curve) {
      const double radius = p.r * factor / unit;
      const double height = (p.h - low) * factor / unit;
      if ((p.r != 0.0 && !fits(radius, precision)) || (p.h != low && !fits(height, precision))) {
        reason = std::string("the smooth curve does not fit ") + numbersName(precision) +
                 " after scaling";
        return false;
      }
      drawn.push_back({radius, height, p.crease});
    }
    largestRadiusMm = wide * factor;
  }

  // The sectors: given, or the fewest whose flats keep to the tolerance.
  const int segments = options.segments > 0
                           ? options.segments
                           : sectorsForTolerance(largestRadiusMm, options.tolerance);
  prepareSectors(sectors, segments);
  report.segments = segments;
  report.scale = scaleMm;
  report.tolerance = options.tolerance;
  report.flatDepth = flatDepth(largestRadiusMm, segments);
  report.toleranceMet = options.segments > 0 || report.flatDepth <= options.tolerance;

  // Rounded into the file's numbers; neighbours the file cannot tell apart are one point.
  std::vector<OutlinePoint>& points = workspace.chain;
  points.clear();
  for (const OutlinePoint& d : drawn) {
    const OutlinePoint point{storedValue(d.r, precision), storedValue(d.h, precision), d.crease};
    if (!points.empty()) {
      OutlinePoint& previous = points.back();
      if ((previous.r == point.r && previous.h == point.h) ||
          ringsMeet(previous, point, sectors, precision)) {
        previous.crease = previous.crease || point.crease;
        continue;
      }
    }
    points.push_back(point);
  }
  if (points.size() < 2) {
    reason = "the profile has fewer than 2 distinct points";
    return false;
  }
  if (!anyOffAxis) {
    reason = "no point of the profile lies off the axis";
    return false;
  }
  if (!options.smooth) markSharpTurns(points);
  double largest = 0.0;
  for (const OutlinePoint& p : points) largest = std::fmax(largest, std::fmax(p.r, p.h));
  if (!sizeFits(largest, precision)) {
    reason = precision == SolidPrecision::Float32
                 ? "the solid's volume or area would not fit the file's 32-bit floats"
                 : "the solid's volume or area would not fit the file's doubles";
    return false;
  }

  // Every point on the axis ends one part and starts the next; parts that share such a point
  // touch there.
  std::size_t start = 0;
  bool previousEndedAt = false;  // the last part ended at start
  const auto split = [&](std::size_t end) {
    const std::size_t partsBefore = outline.parts.size();
    if (!addPart(outline, std::span<const OutlinePoint>(points).subspan(start, end - start + 1),
                 reason))
      return false;
    const bool added = outline.parts.size() > partsBefore;
    if (added && previousEndedAt && points[start].r == 0.0)
      report.touchHeights.push_back(points[start].h * unit);
    previousEndedAt = added;
    return true;
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].r != 0.0) continue;
    if (!split(i)) return false;
    start = i;
  }
  if (start < points.size() - 1 && !split(points.size() - 1)) return false;

  const ClearanceResult clear = checkClearance(
      outline, kClearanceUnits * unitInLastPlace(largest, precision), workspace.clearance);
  switch (clear.fault) {
    case ClearanceFault::None:
      break;
    case ClearanceFault::SelfCrossing:
      reason = options.smooth ? "the smooth curve crosses itself"
                              : "the outline of the " +
                                    partOrdinal(static_cast<std::size_t>(clear.first) + 1) +
                                    " part crosses or touches itself";
      return false;
    case ClearanceFault::Overlap:
      reason = "parts " + std::to_string(clear.first + 1) + " and " +
               std::to_string(clear.second + 1) + " overlap";
      return false;
    case ClearanceFault::TooClose:
      reason = tooClose;
      return false;
  }
  describeOutline(outline, points, unit, report);
  return true;
}

}  // namespace clayvane
