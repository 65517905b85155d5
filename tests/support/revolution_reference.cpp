// A polygon ring of radius r has area (N/2) r^2 sin(2 pi / N); between two rings the solid is a
// frustum of similar N-gons, V = dh/3 (A1 + A2 + sqrt(A1 A2)), and each side face a trapezoid
// whose height is the slant between the edges' midpoints.
#include "revolution_reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clayvane::test {
namespace {

struct Point {
  double r, h;
};

void addPart(const std::vector<Point>& chain, int n, ReferenceSolid& solid) {
  std::vector<Point> outline;
  if (chain.front().r != 0.0) outline.push_back({0.0, chain.front().h});
  outline.insert(outline.end(), chain.begin(), chain.end());
  if (chain.back().r != 0.0) outline.push_back({0.0, chain.back().h});
  const double pi = std::numbers::pi;
  const double ringFactor = n / 2.0 * std::sin(2.0 * pi / n);
  double volume = 0.0;
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    const Point a = outline[i];
    const Point b = outline[i + 1];
    volume += ringFactor * (b.h - a.h) / 3.0 * (a.r * a.r + a.r * b.r + b.r * b.r);
    const double dr = (b.r - a.r) * std::cos(pi / n);
    solid.area +=
        n * (a.r + b.r) * std::sin(pi / n) * std::sqrt((b.h - a.h) * (b.h - a.h) + dr * dr);
  }
  solid.volume += std::fabs(volume);
  ++solid.parts;
}

}  // namespace

ReferenceSolid referenceSolid(const std::vector<std::pair<double, double>>& points, int segments,
                              double scale, double rowAspect) {
  double lowest = points.front().second;
  for (const auto& p : points) lowest = std::max(lowest, p.second);
  ReferenceSolid solid;
  std::vector<Point> chain;
  for (const auto& [x, y] : points) {
    const Point p{x * scale, (lowest - y) * rowAspect * scale};
    chain.push_back(p);
    if (p.r == 0.0 && chain.size() > 1) {
      if (std::any_of(chain.begin(), chain.end(), [](const Point& q) { return q.r != 0.0; }))
        addPart(chain, segments, solid);
      chain = {p};
    }
  }
  if (chain.size() > 1) addPart(chain, segments, solid);
  return solid;
}

}  // namespace clayvane::test
