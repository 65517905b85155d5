// The soundness checks on a triangle soup: finite corners, zero-area and sliver triangles, edge
// and fan topology, shell volumes, then the self-intersection test (self_intersections.h), in
// that order, the first failure being the problem reported.
#include "solid_soundness.h"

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
#include "self_intersections.h"
#include "welded_mesh.h"

namespace clayvane::test {
namespace {

using exact::orient2dValue;
using soundness::Corners;
using soundness::describe;
using soundness::Welded;

// Disjoint sets over the indices 0 to n-1, shared by two checks: checkEdges joins triangles into
// shells with it, and countNonManifold joins the triangles around one vertex into fans. The root
// of a set is its smallest index, because join hangs the larger root under the smaller.
class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  // Lets one object serve vertex after vertex without a new allocation each time. resize keeps old
  // entries, so each parent must be rewritten here or links from the previous vertex would
  // survive.
  void reset(std::size_t n) {
    parent_.resize(n);
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  std::size_t find(std::size_t i) {
    while (parent_[i] != i) {
      // Each step points the node at its grandparent, which shortens the path for later calls.
      // Parents are never larger than their children, so the walk must end at a root.
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    // After join(5, 2) and join(7, 5), both 5 and 7 have root 2. Joining an index with itself or
    // with a member of its own set changes nothing.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// ---- The checks, each giving its first problem or an empty text ----

std::string checkAreas(const Welded& mesh, StoredType type) {
  double largest = 0.0;
  for (const Point3& p : mesh.points)
    for (const double c : p) largest = std::max(largest, std::abs(c));
  const int digits = type == StoredType::Float32 ? std::numeric_limits<float>::digits
                                                 : std::numeric_limits<double>::digits;
  // The spacing of stored values at the largest coordinate, for the type the file holds rather
  // than for the doubles used here. With Float32 (24 digits) and a largest coordinate of 10, ilogb
  // gives 3 and the unit is 2^(3-24+1) = 2^-20. Zero is kept away from ilogb, which has no usable
  // exponent for it.
  const long double ulp =
      largest > 0.0 ? static_cast<long double>(std::ldexp(1.0, std::ilogb(largest) - digits + 1))
                    : 0.0L;
  // An area scales with the square of a length, hence the squared unit: a unit of 2^-20 gives a
  // bound of 2^-36.
  const long double bound = 16.0L * ulp * ulp;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const Corners& v = mesh.triangles[t];
    const Point3& a = mesh.points[v[0]];
    const Point3& b = mesh.points[v[1]];
    const Point3& c = mesh.points[v[2]];
    long double squares = 0.0L;
    // Projects the triangle onto each of the three coordinate planes. The projected values are the
    // components of the edge cross product, up to sign, so the root of their summed squares is
    // twice the area; squaring makes the sign irrelevant.
    for (const auto& [u, w] : {std::pair<std::size_t, std::size_t>{1, 2}, {2, 0}, {0, 1}}) {
      const auto n = static_cast<long double>(orient2dValue(a[u], a[w], b[u], b[w], c[u], c[w]));
      squares += n * n;
    }
    const long double area = std::sqrt(squares) / 2.0L;
    // Tested apart from the sliver bound, since that bound is itself 0 when all coordinates are 0
    // and the comparison below would then let the triangle pass.
    if (area == 0.0L)
      return "triangle " + std::to_string(t) + " has zero area: corners " + describe(a) + ", " +
             describe(b) + ", " + describe(c);
    if (area < bound)
      return "triangle " + std::to_string(t) + " has area " + describe(area) +
             ", below the sliver bound " + describe(bound) +
             " (16 units in the last place squared): corners " + describe(a) + ", " + describe(b) +
             ", " + describe(c);
  }
  return {};
}

// Every edge in exactly two triangles that run it opposite ways; joins those triangles in parts.
std::string checkEdges(const Welded& mesh, UnionFind& parts) {
  // One side of one triangle; forward tells whether the triangle runs it from the smaller vertex
  // index to the larger.
  struct Use {
    std::uint64_t key;
    std::uint32_t triangle;
    bool forward;
  };
  std::vector<Use> uses;
  uses.reserve(mesh.triangles.size() * 3);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t from = mesh.triangles[t][k], to = mesh.triangles[t][(k + 1) % 3];
      // The smaller index goes in the high half, so both directions of an edge share a key: 3 to 7
      // and 7 to 3 both give 3 in the high half and 7 in the low, and differ only in forward.
      const std::uint64_t key = (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
      uses.push_back({key, static_cast<std::uint32_t>(t), from < to});
    }
  // Puts the uses of one edge side by side. The triangle number breaks ties so that the triangles
  // named in a message do not depend on the sort.
  std::sort(uses.begin(), uses.end(), [](const Use& l, const Use& r) {
    return l.key < r.key || (l.key == r.key && l.triangle < r.triangle);
  });
  std::string problem;
  for (std::size_t first = 0, last = 0; first < uses.size(); first = last) {
    std::size_t forward = 0;
    for (last = first; last < uses.size() && uses[last].key == uses[first].key; ++last) {
      parts.join(uses[first].triangle, uses[last].triangle);
      if (uses[last].forward) ++forward;
    }
    const std::size_t count = last - first;
    // Only the first problem is kept, but the loop goes on: the joins of the remaining edges are
    // still needed for a correct shell count.
    if (!problem.empty() || (count == 2 && forward == 1)) continue;
    const std::string edge =
        describe(mesh.points[static_cast<std::size_t>(uses[first].key >> 32)]) + " to " +
        describe(mesh.points[static_cast<std::size_t>(uses[first].key & 0xffffffffu)]);
    if (count == 1)
      problem = "open edge from " + edge + ": it lies in triangle " +
                std::to_string(uses[first].triangle) + " only";
    else if (count > 2)
      problem = "edge from " + edge + " lies in " + std::to_string(count) +
                " triangles; a closed surface has two on each edge";
    else
      problem = "edge from " + edge + " runs the same way in triangles " +
                std::to_string(uses[first].triangle) + " and " +
                std::to_string(uses[first + 1].triangle) + ": inconsistent orientation";
  }
  return problem;
}

// Counts the vertices whose triangles form more than one fan (groups linked by shared edges).
struct FanCount {
  std::size_t nonManifold = 0;
  // The lowest-numbered vertex with several fans, and below it their number; both mean something
  // only when nonManifold is above 0.
  std::uint32_t first = 0;
  std::size_t firstFans = 0;
};

FanCount countNonManifold(const Welded& mesh) {
  // Lists the triangles around each vertex in one flat array: those of v lie in around from
  // start[v] up to start[v + 1]. Corner counts of 2, 3 and 1 become starts of 0, 2, 5 and 6.
  std::vector<std::size_t> start(mesh.points.size() + 1, 0);
  for (const Corners& t : mesh.triangles)
    for (const std::uint32_t v : t) ++start[v + 1];
  for (std::size_t v = 0; v < mesh.points.size(); ++v) start[v + 1] += start[v];
  std::vector<std::uint32_t> around(start.back());
  // A moving write position per vertex, copied so that start itself stays valid for the loop
  // below.
  std::vector<std::size_t> fill(start.begin(), start.end() - 1);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (const std::uint32_t v : mesh.triangles[t])
      around[fill[v]++] = static_cast<std::uint32_t>(t);

  FanCount count;
  UnionFind fans(0);
  std::vector<std::pair<std::uint32_t, std::size_t>> links;  // (other end of an edge, local index)
  for (std::size_t v = 0; v < mesh.points.size(); ++v) {
    const std::size_t n = start[v + 1] - start[v];
    fans.reset(n);
    links.clear();
    // Each triangle around v adds its two other corners, one for each of its edges at v.
    for (std::size_t i = 0; i < n; ++i)
      for (const std::uint32_t w : mesh.triangles[around[start[v] + i]])
        if (w != v) links.emplace_back(w, i);
    std::sort(links.begin(), links.end());
    // After sorting, equal neighbours w mean two triangles sharing the edge from v to w. Two cones
    // that touch only at their tips share no such edge, so their common vertex ends with 2 groups.
    for (std::size_t i = 1; i < links.size(); ++i)
      if (links[i].first == links[i - 1].first) fans.join(links[i].second, links[i - 1].second);
    std::size_t groups = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (fans.find(i) == i) ++groups;
    if (groups > 1) {
      if (count.nonManifold == 0) {
        count.first = static_cast<std::uint32_t>(v);
        count.firstFans = groups;
      }
      ++count.nonManifold;
    }
  }
  return count;
}

// Each shell's signed volume, from a point of that shell, must be positive (facing outward).
std::string checkVolumes(const Welded& mesh, const std::vector<std::size_t>& partOf,
                         std::size_t parts) {
  // The triangle count serves as "none seen yet", as no triangle has that number.
  std::vector<std::size_t> firstTriangle(parts, mesh.triangles.size());
  std::vector<long double> volume(parts, 0.0L);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const std::size_t part = partOf[t];
    if (firstTriangle[part] == mesh.triangles.size()) firstTriangle[part] = t;
    // For a closed shell the volume is the same from whichever point it is measured; a point of
    // the shell itself keeps the terms small and so limits cancellation when the mesh lies far
    // from the origin.
    const Point3& r = mesh.points[mesh.triangles[firstTriangle[part]][0]];
    std::array<std::array<long double, 3>, 3> m{};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t axis = 0; axis < 3; ++axis)
        m[k][axis] = static_cast<long double>(mesh.points[mesh.triangles[t][k]][axis]) -
                     static_cast<long double>(r[axis]);
    // This determinant is six times the signed volume of the tetrahedron from r to the triangle.
    // The factor does not affect the sign, so it is divided out only in the message.
    volume[part] += m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) +
                    m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  }
  std::vector<std::size_t> byFirst(parts);
  for (std::size_t p = 0; p < parts; ++p) byFirst[p] = p;
  std::sort(byFirst.begin(), byFirst.end(),
            [&](std::size_t l, std::size_t r) { return firstTriangle[l] < firstTriangle[r]; });
  for (std::size_t shell = 0; shell < parts; ++shell) {
    const std::size_t p = byFirst[shell];
    // Written as a negation so that a NaN volume fails as well as a zero or negative one.
    if (!(volume[p] > 0.0L))
      return "shell " + std::to_string(shell) + " (with triangle " +
             std::to_string(firstTriangle[p]) + ") has volume " + describe(volume[p] / 6.0L) +
             ": not positive, so it faces inward";
  }
  return {};
}

}  // namespace

// Keeps the first problem found, yet still runs the edge and fan checks after an earlier failure
// so that the report's counts are filled in. Only an empty mesh or a corner that is not finite
// returns before welding.
SoundnessReport checkSoundness(const std::vector<std::array<Point3, 3>>& triangles, StoredType type,
                               std::size_t allowedNonManifoldVertices) {
  SoundnessReport report;
  report.triangles = triangles.size();
  if (triangles.empty()) {
    report.problem = "the mesh has no triangles";
    return report;
  }
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (const Point3& p : triangles[t])
      for (const double c : p)
        if (!std::isfinite(c)) {
          report.problem = "triangle " + std::to_string(t) + " has a corner that is not finite";
          return report;
        }

  const Welded mesh = soundness::weld(triangles);
  report.vertices = mesh.points.size();

  // Degenerate triangles first: the intersection test needs every triangle to span a plane.
  std::string problem = checkAreas(mesh, type);

  UnionFind parts(mesh.triangles.size());
  // Must run even when checkAreas has failed, and before the find calls below, because it is what
  // joins the triangles in parts.
  const std::string edges = checkEdges(mesh, parts);
  if (problem.empty()) problem = edges;
  std::vector<std::size_t> partOf(mesh.triangles.size());
  // Turns set roots into consecutive shell numbers in order of first appearance: roots 0, 0, 2, 0,
  // 2 become shells 0, 0, 1, 0, 1.
  std::vector<std::size_t> partIds(mesh.triangles.size(), mesh.triangles.size());
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const std::size_t root = parts.find(t);
    if (partIds[root] == mesh.triangles.size()) partIds[root] = report.parts++;
    partOf[t] = partIds[root];
  }

  const FanCount fans = countNonManifold(mesh);
  report.nonManifoldVertices = fans.nonManifold;
  if (problem.empty() && fans.nonManifold > allowedNonManifoldVertices)
    problem = std::to_string(fans.nonManifold) +
              (fans.nonManifold == 1 ? " non-manifold vertex (" : " non-manifold vertices (") +
              std::to_string(allowedNonManifoldVertices) + " allowed): the triangles around " +
              describe(mesh.points[fans.first]) + " form " + std::to_string(fans.firstFans) +
              " separate fans";

  // A signed volume has meaning only for a closed, consistently oriented surface, so this waits
  // until the edge check has passed.
  if (problem.empty()) problem = checkVolumes(mesh, partOf, report.parts);
  // Comes last because contactOf requires triangles of non-zero area, which an empty problem
  // guarantees here.
  if (problem.empty()) problem = soundness::checkIntersections(mesh);

  report.problem = problem;
  report.sound = problem.empty();
  return report;
}

}  // namespace clayvane::test
