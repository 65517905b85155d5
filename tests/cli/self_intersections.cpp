// Triangle pairs of a welded mesh: their contact told from the corners they share and exact
// orientation tests, and the grid that limits the test to pairs whose bounding boxes touch.
#include "self_intersections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exact_predicates.h"

namespace clayvane::test {
namespace soundness {

using exact::coplanarTrianglesMeet;
using exact::orient3d;
using exact::segmentMeetsTriangle;
using exact::View;
using exact::viewOf;

TriangleContact contactOf(const Welded& mesh, const Corners& ti, const Corners& tj) {
  const auto point = [&](std::uint32_t v) -> const Point3& { return mesh.points[v]; };
  std::size_t shared = 0;
  std::array<bool, 3> sharedI{}, sharedJ{};
  for (std::size_t a = 0; a < 3; ++a)
    for (std::size_t b = 0; b < 3; ++b)
      if (ti[a] == tj[b]) {
        sharedI[a] = sharedJ[b] = true;
        ++shared;
      }
  const auto unshared = [](const std::array<bool, 3>& flags) {
    return static_cast<std::size_t>(std::find(flags.begin(), flags.end(), false) - flags.begin());
  };
  const auto onlyShared = [](const std::array<bool, 3>& flags) {
    return static_cast<std::size_t>(std::find(flags.begin(), flags.end(), true) - flags.begin());
  };
  switch (shared) {
    case 3:
      return TriangleContact::SameCorners;
    case 2: {
      // Two triangles on one edge meet only there unless they are coplanar and on one side of it.
      const std::size_t k = unshared(sharedI);
      const Point3& a = point(ti[(k + 1) % 3]);
      const Point3& b = point(ti[(k + 2) % 3]);
      const Point3& c = point(ti[k]);
      const Point3& d = point(tj[unshared(sharedJ)]);
      if (orient3d(a, b, c, d) != 0) return TriangleContact::Apart;
      const View view = viewOf(a, b, c);
      const int sideD = view.orient(a, b, d);
      return sideD == 0 || sideD == view.orientation ? TriangleContact::FoldedAtSharedEdge
                                                     : TriangleContact::Apart;
    }
    case 1: {
      const std::size_t k = onlyShared(sharedI), l = onlyShared(sharedJ);
      const Point3& p = point(ti[k]);
      const Point3& a = point(ti[(k + 1) % 3]);
      const Point3& b = point(ti[(k + 2) % 3]);
      const Point3& c = point(tj[(l + 1) % 3]);
      const Point3& d = point(tj[(l + 2) % 3]);
      // When the free corners of one lie strictly on one side of the other's plane, the other's
      // plane touches it at the shared corner only.
      const int sideC = orient3d(p, a, b, c), sideD = orient3d(p, a, b, d);
      if (sideC != 0 && sideC == sideD) return TriangleContact::Apart;
      if (sideC == 0 && sideD == 0) {
        // In one plane, they meet beyond the corner exactly when their angles there overlap: then
        // a side of one angle lies within the other.
        const View view = viewOf(p, a, b);
        const int turnI = view.orientation, turnJ = view.orient(p, c, d);
        const auto within = [&](const Point3& x, const Point3& u, const Point3& w, int turn) {
          return view.orient(p, u, x) * turn >= 0 && view.orient(p, x, w) * turn >= 0;
        };
        return within(a, c, d, turnJ) || within(b, c, d, turnJ) || within(c, a, b, turnI) ||
                       within(d, a, b, turnI)
                   ? TriangleContact::BeyondSharedVertex
                   : TriangleContact::Apart;
      }
      const int sideA = orient3d(p, c, d, a), sideB = orient3d(p, c, d, b);
      if (sideA != 0 && sideA == sideB) return TriangleContact::Apart;
      // Otherwise they meet elsewhere exactly when the edge opposite that corner in one triangle
      // meets the other triangle.
      return segmentMeetsTriangle(a, b, sideA, sideB, p, c, d) ||
                     segmentMeetsTriangle(c, d, sideC, sideD, p, a, b)
                 ? TriangleContact::BeyondSharedVertex
                 : TriangleContact::Apart;
    }
    default: {
      const std::array<Point3, 3> pi = {point(ti[0]), point(ti[1]), point(ti[2])};
      const std::array<Point3, 3> pj = {point(tj[0]), point(tj[1]), point(tj[2])};
      std::array<int, 3> sideI{}, sideJ{};  // of the other triangle's plane
      for (std::size_t k = 0; k < 3; ++k) sideJ[k] = orient3d(pi[0], pi[1], pi[2], pj[k]);
      const auto oneSide = [](const std::array<int, 3>& side) {
        return side[0] != 0 && side[0] == side[1] && side[1] == side[2];
      };
      if (oneSide(sideJ)) return TriangleContact::Apart;
      if (sideJ == std::array<int, 3>{}) {
        return coplanarTrianglesMeet(pi, pj) ? TriangleContact::Crossing : TriangleContact::Apart;
      }
      for (std::size_t k = 0; k < 3; ++k) sideI[k] = orient3d(pj[0], pj[1], pj[2], pi[k]);
      if (oneSide(sideI)) return TriangleContact::Apart;
      // Two triangles with a common point have one on an edge of one of them.
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t next = (k + 1) % 3;
        if (segmentMeetsTriangle(pi[k], pi[next], sideI[k], sideI[next], pj[0], pj[1], pj[2]) ||
            segmentMeetsTriangle(pj[k], pj[next], sideJ[k], sideJ[next], pi[0], pi[1], pi[2]))
          return TriangleContact::Crossing;
      }
      return TriangleContact::Apart;
    }
  }
}

namespace {

struct Box {
  Point3 lo, hi;
};

}  // namespace

// Tests the pairs of triangles whose bounding boxes touch, found through a uniform grid.
std::string checkIntersections(const Welded& mesh) {
  const std::size_t count = mesh.triangles.size();
  std::vector<Box> boxes(count);
  Box all{{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max()},
          {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
           std::numeric_limits<double>::lowest()}};
  double area = 0.0;
  for (std::size_t t = 0; t < count; ++t) {
    Box& box = boxes[t];
    box.lo = box.hi = mesh.points[mesh.triangles[t][0]];
    for (const std::uint32_t v : mesh.triangles[t])
      for (std::size_t k = 0; k < 3; ++k) {
        box.lo[k] = std::min(box.lo[k], mesh.points[v][k]);
        box.hi[k] = std::max(box.hi[k], mesh.points[v][k]);
      }
    const Point3& a = mesh.points[mesh.triangles[t][0]];
    const Point3& b = mesh.points[mesh.triangles[t][1]];
    const Point3& c = mesh.points[mesh.triangles[t][2]];
    const Point3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    area += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]) /
            2.0;
    for (std::size_t k = 0; k < 3; ++k) {
      all.lo[k] = std::min(all.lo[k], box.lo[k]);
      all.hi[k] = std::max(all.hi[k], box.hi[k]);
    }
  }
  // Cells about the size of a typical triangle (the square root of the mean area, doubled), coarser
  // when large triangles would fill too many.
  double extent = 0.0;
  for (std::size_t k = 0; k < 3; ++k) extent = std::max(extent, all.hi[k] - all.lo[k]);
  double cell = std::max(2.0 * std::sqrt(area / static_cast<double>(count)), extent * 0x1p-20);
  if (!(cell > 0.0)) cell = 1.0;
  std::array<std::uint64_t, 3> dims{};
  const auto index = [&](double x, std::size_t k) {
    const double steps = std::floor((x - all.lo[k]) / cell);
    return std::min(dims[k] - 1, static_cast<std::uint64_t>(std::max(steps, 0.0)));
  };
  const double budget = 32.0 * static_cast<double>(count) + 1024.0;
  for (;;) {
    for (std::size_t k = 0; k < 3; ++k)
      dims[k] = static_cast<std::uint64_t>(std::floor((all.hi[k] - all.lo[k]) / cell)) + 1;
    double cells = 0.0;
    for (const Box& box : boxes) {
      double n = 1.0;
      for (std::size_t k = 0; k < 3; ++k)
        n *= static_cast<double>(index(box.hi[k], k) - index(box.lo[k], k) + 1);
      cells += n;
    }
    if (cells <= budget) break;
    cell *= 2.0;
  }
  const auto key = [&](const std::array<std::uint64_t, 3>& at) {
    return (at[2] * dims[1] + at[1]) * dims[0] + at[0];
  };

  std::vector<std::array<std::uint64_t, 3>> lowCell(count);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
  for (std::size_t t = 0; t < count; ++t) {
    const Box& box = boxes[t];
    std::array<std::uint64_t, 3> high{};
    for (std::size_t k = 0; k < 3; ++k) {
      lowCell[t][k] = index(box.lo[k], k);
      high[k] = index(box.hi[k], k);
    }
    std::array<std::uint64_t, 3> at{};
    for (at[2] = lowCell[t][2]; at[2] <= high[2]; ++at[2])
      for (at[1] = lowCell[t][1]; at[1] <= high[1]; ++at[1])
        for (at[0] = lowCell[t][0]; at[0] <= high[0]; ++at[0])
          entries.emplace_back(key(at), static_cast<std::uint32_t>(t));
  }
  std::sort(entries.begin(), entries.end());

  for (std::size_t first = 0, last = 0; first < entries.size(); first = last) {
    for (last = first; last < entries.size() && entries[last].first == entries[first].first;)
      ++last;
    for (std::size_t a = first; a < last; ++a)
      for (std::size_t b = a + 1; b < last; ++b) {
        const std::size_t i = entries[a].second, j = entries[b].second;
        const Box& bi = boxes[i];
        const Box& bj = boxes[j];
        if (bi.lo[0] > bj.hi[0] || bj.lo[0] > bi.hi[0] || bi.lo[1] > bj.hi[1] ||
            bj.lo[1] > bi.hi[1] || bi.lo[2] > bj.hi[2] || bj.lo[2] > bi.hi[2])
          continue;
        // Each pair is tested once: in the cell holding the low corner of the boxes' overlap
        // (the cell index grows with the coordinate, so that cell is the larger low cell).
        const std::array<std::uint64_t, 3> corner = {std::max(lowCell[i][0], lowCell[j][0]),
                                                     std::max(lowCell[i][1], lowCell[j][1]),
                                                     std::max(lowCell[i][2], lowCell[j][2])};
        if (key(corner) != entries[first].first) continue;
        const Corners& ti = mesh.triangles[i];
        const Corners& tj = mesh.triangles[j];
        const TriangleContact contact = contactOf(mesh, ti, tj);
        if (contact == TriangleContact::Apart) continue;
        const std::string pair = "triangles " + std::to_string(i) + " and " + std::to_string(j);
        switch (contact) {
          case TriangleContact::Apart:
            break;
          case TriangleContact::Crossing:
            return pair + " intersect";
          case TriangleContact::BeyondSharedVertex: {
            std::uint32_t shared = ti[0];
            for (const std::uint32_t v : ti)
              if (std::find(tj.begin(), tj.end(), v) != tj.end()) shared = v;
            return pair + " intersect beyond their shared vertex " + describe(mesh.points[shared]);
          }
          case TriangleContact::FoldedAtSharedEdge:
            return pair + " intersect: they lie in one plane and fold over their shared edge";
          case TriangleContact::SameCorners:
            return pair + " intersect: they have the same three corners";
        }
      }
  }
  return {};
}

}  // namespace soundness

TriangleContact triangleContact(const std::array<Point3, 3>& t, const std::array<Point3, 3>& u) {
  const soundness::Welded pair = soundness::weld({t, u});
  return soundness::contactOf(pair, pair.triangles[0], pair.triangles[1]);
}

}  // namespace clayvane::test
