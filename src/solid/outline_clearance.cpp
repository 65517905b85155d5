// A sweep over the edges sorted by their lowest height: each edge is tested only against those
// whose grown boxes overlap its own, so the work stays near linear in the outline's size.
#include "solid/outline_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace clayvane {
namespace {

using Edge = ClearanceWorkspace::Edge;

struct P {
  double r;
  double h;
};

// Twice the signed area of triangle abc: positive when c lies left of the line from a to b, zero
// when the three are collinear. For a (0,0), b (2,0), c (1,3) it is 2 * 3 - 0 * 1 = 6.
double orient(P a, P b, P c) {
  return (b.r - a.r) * (c.h - a.h) - (b.h - a.h) * (c.r - a.r);
}

int sign(double v) {
  return (v > 0.0) - (v < 0.0);
}

// Decides whether p lies on segment ab only once orient has put p on its line; alone it is a plain
// box test.
bool withinBox(P a, P b, P p) {
  return std::fmin(a.r, b.r) <= p.r && p.r <= std::fmax(a.r, b.r) && std::fmin(a.h, b.h) <= p.h &&
         p.h <= std::fmax(a.h, b.h);
}

// The closed segments ab and cd have a point in common.
bool segmentsMeet(P a, P b, P c, P d) {
  const int o1 = sign(orient(a, b, c));
  const int o2 = sign(orient(a, b, d));
  const int o3 = sign(orient(c, d, a));
  const int o4 = sign(orient(c, d, b));
  // A zero counts as differing from either sign, so an end resting on the other segment passes
  // here too. Collinear segments give four zeros and are left to the box tests below.
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && withinBox(a, b, c)) || (o2 == 0 && withinBox(a, b, d)) ||
         (o3 == 0 && withinBox(c, d, a)) || (o4 == 0 && withinBox(c, d, b));
}

double squaredDistanceToSegment(P p, P a, P b) {
  const double abr = b.r - a.r, abh = b.h - a.h;
  const double apr = p.r - a.r, aph = p.h - a.h;
  const double lengthSquared = abr * abr + abh * abh;
  // A zero-length segment would divide by zero; t = 0 measures to a instead.
  double t = lengthSquared > 0.0 ? (apr * abr + aph * abh) / lengthSquared : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  const double dr = apr - abr * t, dh = aph - abh * t;
  return dr * dr + dh * dh;
}

bool same(P a, P b) {
  return a.r == b.r && a.h == b.h;
}

bool adjacentInPart(const Edge& e, const Edge& f) {
  if (e.part != f.part) return false;
  const std::int32_t n = e.polygonSize;
  const std::int32_t d = e.index > f.index ? e.index - f.index : f.index - e.index;
  // The last edge closes onto the first: with 5 edges, 0 and 4 differ by n - 1 and are neighbours.
  return d == 1 || d == n - 1;
}

enum class PairFault { None, Meet, Close };

PairFault testPair(const Edge& e, const Edge& f, double clearanceSquared) {
  const P a{e.r0, e.h0}, b{e.r1, e.h1}, c{f.r0, f.h0}, d{f.r1, f.h1};
  const bool neighbours = adjacentInPart(e, f);
  // The endpoints the two edges have in common, and the others.
  const bool ac = same(a, c), ad = same(a, d), bc = same(b, c), bd = same(b, d);
  const int shared = (ac || ad ? 1 : 0) + (bc || bd ? 1 : 0);
  if (shared == 0) {
    if (segmentsMeet(a, b, c, d)) return PairFault::Meet;
    // Segments that do not meet are nearest at an end of one of them, so four point distances
    // suffice.
    const double nearest =
        std::fmin(std::fmin(squaredDistanceToSegment(a, c, d), squaredDistanceToSegment(b, c, d)),
                  std::fmin(squaredDistanceToSegment(c, a, b), squaredDistanceToSegment(d, a, b)));
    return nearest < clearanceSquared ? PairFault::Close : PairFault::None;
  }
  // Edges of one polygon may share only the vertex between neighbours, and two parts only a
  // point of the axis, where they touch.
  if (shared == 2 || (e.part == f.part && !neighbours)) return PairFault::Meet;
  const P common = ac || ad ? a : b;
  if (e.part != f.part && common.r != 0.0) return PairFault::Meet;
  // The shared vertex is at distance zero by nature, so only the free ends are measured. A zero
  // there means one edge folds back along the other; a small value means a very sharp angle
  // between them.
  const P ownOther = ac || ad ? b : a;
  const P theirOther = ac || bc ? d : c;
  const double first = squaredDistanceToSegment(ownOther, c, d);
  const double second = squaredDistanceToSegment(theirOther, a, b);
  if (first == 0.0 || second == 0.0) return PairFault::Meet;
  return std::fmin(first, second) < clearanceSquared ? PairFault::Close : PairFault::None;
}

void addEdge(ClearanceWorkspace& workspace, P from, P to, double clearance, int part, int index,
             int size) {
  Edge e{};
  e.r0 = from.r;
  e.h0 = from.h;
  e.r1 = to.r;
  e.h1 = to.h;
  // Both boxes of a pair are grown, so the sweep may test edges up to twice the clearance apart,
  // but it skips none that are nearer than the clearance.
  e.hLow = std::fmin(from.h, to.h) - clearance;
  e.hHigh = std::fmax(from.h, to.h) + clearance;
  e.rLow = std::fmin(from.r, to.r) - clearance;
  e.rHigh = std::fmax(from.r, to.r) + clearance;
  e.part = part;
  e.index = index;
  e.polygonSize = size;
  workspace.edges.push_back(e);
}

}  // namespace

ClearanceResult checkClearance(const Outline& outline, double clearance,
                               ClearanceWorkspace& workspace) {
  workspace.edges.clear();
  for (std::size_t p = 0; p < outline.parts.size(); ++p) {
    const std::span<const OutlinePoint> chain = outline.part(p);
    // The chain must not be empty. An end off the axis gains a cap vertex on the axis at the same
    // height: 3 points with both ends off it make 5 vertices and 5 edges.
    const bool capFirst = chain.front().r != 0.0;
    const bool capLast = chain.back().r != 0.0;
    const int size = static_cast<int>(chain.size()) + (capFirst ? 1 : 0) + (capLast ? 1 : 0);
    auto vertex = [&](int i) -> P {
      if (capFirst) {
        if (i == 0) return {0.0, chain.front().h};
        --i;
      }
      if (i < static_cast<int>(chain.size()))
        return {chain[static_cast<std::size_t>(i)].r, chain[static_cast<std::size_t>(i)].h};
      return {0.0, chain.back().h};
    };
    // The modulo makes the last edge run back along the axis to vertex 0. A part nested inside
    // another may cross none of its drawn edges, but their axis runs overlap, so the pair still
    // meets.
    for (int i = 0; i < size; ++i)
      addEdge(workspace, vertex(i), vertex((i + 1) % size), clearance, static_cast<int>(p), i,
              size);
  }

  ClearanceResult close;
  const double clearanceSquared = clearance * clearance;
  const std::size_t n = workspace.edges.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Edge& e = workspace.edges[i];
    const double lengthSquared = (e.r1 - e.r0) * (e.r1 - e.r0) + (e.h1 - e.h0) * (e.h1 - e.h0);
    if (lengthSquared == 0.0) return {ClearanceFault::SelfCrossing, e.part, e.part};
    // Beside an edge shorter than the clearance no test is reliable.
    if (lengthSquared < clearanceSquared) return {ClearanceFault::TooClose, e.part, e.part};
  }

  workspace.order.resize(n);
  for (std::size_t i = 0; i < n; ++i) workspace.order[i] = static_cast<std::uint32_t>(i);
  const auto& edges = workspace.edges;
  // Equal heights fall back to the edge number, so the order, and with it the fault found first,
  // does not depend on how std::sort treats ties.
  std::sort(workspace.order.begin(), workspace.order.end(),
            [&edges](std::uint32_t x, std::uint32_t y) {
              return edges[x].hLow < edges[y].hLow || (edges[x].hLow == edges[y].hLow && x < y);
            });
  for (std::size_t i = 0; i < n; ++i) {
    const Edge& e = edges[workspace.order[i]];
    for (std::size_t j = i + 1; j < n; ++j) {
      const Edge& f = edges[workspace.order[j]];
      // Later edges start at least as high, so none of them can reach e either. The radii are
      // unsorted, so a miss there skips only this one edge.
      if (f.hLow > e.hHigh) break;
      if (f.rLow > e.rHigh || e.rLow > f.rHigh) continue;
      const PairFault fault = testPair(e, f, clearanceSquared);
      if (fault == PairFault::Meet) {
        if (e.part == f.part) return {ClearanceFault::SelfCrossing, e.part, e.part};
        return {ClearanceFault::Overlap, std::min(e.part, f.part), std::max(e.part, f.part)};
      }
      // Closeness is only remembered, since a later pair may still meet and that fault takes
      // precedence; the first close pair is kept.
      if (fault == PairFault::Close && close.fault == ClearanceFault::None)
        close = {ClearanceFault::TooClose, e.part, f.part};
    }
  }
  return close;
}

}  // namespace clayvane
