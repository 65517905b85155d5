// The measures are taken on each part's closed polygon, whose edges run counter-clockwise: an
// edge that runs outward (r growing) has the solid above it and faces down.
#include "solid/outline_report.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace clayvane {
namespace {

struct Edge {
  double r0, h0, r1, h1;
};

// Calls visit for every edge of part's polygon but the closing run along the axis.
template <typename Visit>
void forEachFace(std::span<const OutlinePoint> part, Visit visit) {
  const OutlinePoint& first = part.front();
  const OutlinePoint& last = part.back();
  if (first.r != 0.0) visit(Edge{0.0, first.h, first.r, first.h});
  for (std::size_t i = 0; i + 1 < part.size(); ++i)
    visit(Edge{part[i].r, part[i].h, part[i + 1].r, part[i + 1].h});
  if (last.r != 0.0) visit(Edge{last.r, last.h, 0.0, last.h});
}

}  // namespace

void describeOutline(const Outline& outline, std::span<const OutlinePoint> chain, double unit,
                     SolidReport& report) {
  double footRadius = 0.0;
  double steepest = 0.0;  // tangent of the angle from vertical, as dr / |dh|
  bool horizontal = false;
  for (std::size_t p = 0; p < outline.parts.size(); ++p) {
    forEachFace(outline.part(p), [&](const Edge& e) {
      const double dr = e.r1 - e.r0;
      if (!(dr > 0.0)) return;  // faces up, or a vertical wall
      const double dh = std::fabs(e.h1 - e.h0);
      if (e.h0 == 0.0 && e.h1 == 0.0) {
        footRadius = std::fmax(footRadius, e.r1);
        return;
      }
      if (dh == 0.0) {
        horizontal = true;
      } else {
        steepest = std::fmax(steepest, dr / dh);
      }
    });
  }
  report.footDiameter = 2.0 * footRadius * unit;
  report.overhangDegrees = horizontal ? 90.0 : std::atan(steepest) * 180.0 / std::numbers::pi;

  // Interior local minima of the radius along the chain; a run of equal radii counts once.
  report.hasNeck = false;
  for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
    if (!(chain[i].r < chain[i - 1].r)) continue;
    std::size_t j = i;
    while (j + 1 < chain.size() && chain[j + 1].r == chain[i].r) ++j;
    if (j + 1 < chain.size() && chain[j + 1].r > chain[i].r) {
      const double diameter = 2.0 * chain[i].r * unit;
      report.neckDiameter = report.hasNeck ? std::fmin(report.neckDiameter, diameter) : diameter;
      report.hasNeck = true;
    }
    i = j;
  }
}

}  // namespace clayvane
