// Sector directions, computed once per sector count. The sines and cosines come from a series
// in plain double arithmetic rather than the C library, whose last bit differs between hosts
// (the browser's C library and the desktop's), so that every host writes the same mesh.
#include "solid/sector_table.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace clayvane {
namespace {

struct Direction {
  double sine;
  double cosine;
};

// sin and cos of x in [0, pi/4]: Taylor series to x^17 and x^18, within an ulp or two; only
// additions and multiplications, each rounded as IEEE arithmetic rounds it everywhere.
Direction seriesDirection(double x) {
  const double x2 = x * x;
  double sine = 1.0 / 355687428096000.0;  // 1/17!
  for (const double c : {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0,
                         1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0})
    sine = sine * x2 + c;
  sine = x + x * x2 * sine;
  double cosine = -1.0 / 6402373705728000.0;  // -1/18!
  for (const double c : {1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0,
                         -1.0 / 3628800.0, 1.0 / 40320.0, -1.0 / 720.0, 1.0 / 24.0})
    cosine = cosine * x2 + c;
  cosine = 1.0 - 0.5 * x2 + x2 * x2 * cosine;
  return {sine, cosine};
}

// The direction at 2 pi k / n: whole quarter turns and the half of a quarter nearest them are
// taken exactly, so the series only sees angles up to pi/4 and the quarter turns are exact.
Direction sectorDirection(int k, int n) {
  const std::int64_t quarters = 4 * std::int64_t{k};
  const int quarter = static_cast<int>((quarters / n) % 4);
  const std::int64_t rest = quarters % n;  // the angle past the quarter: pi/2 * rest / n
  constexpr double kQuarter = std::numbers::pi / 2;
  Direction d{};
  if (2 * rest <= n) {
    d = seriesDirection(kQuarter * static_cast<double>(rest) / n);
  } else {
    const Direction rest90 = seriesDirection(kQuarter * static_cast<double>(n - rest) / n);
    d = {rest90.cosine, rest90.sine};
  }
  // 0.0 - v rather than -v: an exact zero stays +0.
  switch (quarter) {
    case 1:
      return {d.cosine, 0.0 - d.sine};
    case 2:
      return {0.0 - d.sine, 0.0 - d.cosine};
    case 3:
      return {0.0 - d.cosine, d.sine};
    default:
      return d;
  }
}

}  // namespace

void prepareSectors(SectorTable& table, int segments) {
  if (table.segments == segments) return;
  for (int k = 0; k < segments; ++k) {
    const Direction d = sectorDirection(k, segments);
    table.cosines[static_cast<std::size_t>(k)] = d.cosine;
    table.sines[static_cast<std::size_t>(k)] = d.sine;
  }
  table.segments = segments;
}

}  // namespace clayvane

namespace clayvane {

double flatDepth(double radius, int segments) {
  // 1 - cos(pi / N) = 2 sin^2(pi / 2N), whose angle the series always takes (at most pi / 6),
  // and without the cancellation of 1 - cos for many sectors.
  const double sine = seriesDirection(std::numbers::pi / (2.0 * segments)).sine;
  return radius * (2.0 * sine * sine);
}

int sectorsForTolerance(double radius, double tolerance) {
  const auto meets = [radius, tolerance](int n) { return flatDepth(radius, n) <= tolerance; };
  if (meets(kWorldSectors)) return kWorldSectors;
  if (!meets(kMaxSolidSegments)) return kMaxSolidSegments;
  // A first guess from the C library, then the decision is the series' own, alike everywhere.
  const double ratio = tolerance / radius;
  int n = static_cast<int>(std::ceil(std::numbers::pi / std::acos(1.0 - ratio)));
  n = n < kWorldSectors ? kWorldSectors : (n > kMaxSolidSegments ? kMaxSolidSegments : n);
  while (n > kWorldSectors && meets(n - 1)) --n;
  while (!meets(n)) ++n;
  return n;
}

}  // namespace clayvane
