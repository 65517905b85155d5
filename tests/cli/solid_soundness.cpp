// The soundness checks on a triangle soup: welding on exact positions, edge and fan topology,
// zero-area and sliver triangles, shell volumes, and a grid-pruned triangle-pair intersection test
// built on exact orientation predicates.
#include "solid_soundness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <utility>

namespace clayvane::test {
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

// A plane seen along one coordinate axis: the two axes kept, and the orientation of the triangle
// that chose it (non-zero, so the view is one-to-one on that triangle's plane).
struct View {
  std::size_t u = 0, v = 1;
  int orientation = 0;

  int orient(const Point3& a, const Point3& b, const Point3& c) const {
    return orient2d(a[u], a[v], b[u], b[v], c[u], c[v]);
  }
};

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

// ---- The welded mesh ----

using Corners = std::array<std::uint32_t, 3>;

struct Welded {
  std::vector<Point3> points;
  std::vector<Corners> triangles;
};

Welded weld(const std::vector<std::array<Point3, 3>>& soup) {
  const std::size_t corners = soup.size() * 3;
  const auto at = [&](std::size_t i) -> const Point3& { return soup[i / 3][i % 3]; };
  std::vector<std::size_t> order(corners);
  for (std::size_t i = 0; i < corners; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    return at(l) < at(r) || (!(at(r) < at(l)) && l < r);
  });
  Welded mesh;
  mesh.triangles.resize(soup.size());
  for (std::size_t k = 0; k < corners; ++k) {
    const Point3& p = at(order[k]);
    if (mesh.points.empty() || !(mesh.points.back() == p)) mesh.points.push_back(p);
    mesh.triangles[order[k] / 3][order[k] % 3] = static_cast<std::uint32_t>(mesh.points.size() - 1);
  }
  return mesh;
}

std::string describe(const Point3& p) {
  std::ostringstream out;
  out.precision(17);
  out << '(' << p[0] << ", " << p[1] << ", " << p[2] << ')';
  return out.str();
}

std::string describe(long double value) {
  std::ostringstream out;
  out.precision(6);
  out << static_cast<double>(value);
  return out.str();
}

class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  void reset(std::size_t n) {
    parent_.resize(n);
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  std::size_t find(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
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
  const long double ulp =
      largest > 0.0 ? static_cast<long double>(std::ldexp(1.0, std::ilogb(largest) - digits + 1))
                    : 0.0L;
  const long double bound = 16.0L * ulp * ulp;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const Corners& v = mesh.triangles[t];
    const Point3& a = mesh.points[v[0]];
    const Point3& b = mesh.points[v[1]];
    const Point3& c = mesh.points[v[2]];
    long double squares = 0.0L;
    for (const auto& [u, w] : {std::pair<std::size_t, std::size_t>{1, 2}, {2, 0}, {0, 1}}) {
      const auto n = static_cast<long double>(orient2dValue(a[u], a[w], b[u], b[w], c[u], c[w]));
      squares += n * n;
    }
    const long double area = std::sqrt(squares) / 2.0L;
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
      const std::uint64_t key = (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
      uses.push_back({key, static_cast<std::uint32_t>(t), from < to});
    }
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
  std::uint32_t first = 0;
  std::size_t firstFans = 0;
};

FanCount countNonManifold(const Welded& mesh) {
  std::vector<std::size_t> start(mesh.points.size() + 1, 0);
  for (const Corners& t : mesh.triangles)
    for (const std::uint32_t v : t) ++start[v + 1];
  for (std::size_t v = 0; v < mesh.points.size(); ++v) start[v + 1] += start[v];
  std::vector<std::uint32_t> around(start.back());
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
    for (std::size_t i = 0; i < n; ++i)
      for (const std::uint32_t w : mesh.triangles[around[start[v] + i]])
        if (w != v) links.emplace_back(w, i);
    std::sort(links.begin(), links.end());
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
  std::vector<std::size_t> firstTriangle(parts, mesh.triangles.size());
  std::vector<long double> volume(parts, 0.0L);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const std::size_t part = partOf[t];
    if (firstTriangle[part] == mesh.triangles.size()) firstTriangle[part] = t;
    const Point3& r = mesh.points[mesh.triangles[firstTriangle[part]][0]];
    std::array<std::array<long double, 3>, 3> m{};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t axis = 0; axis < 3; ++axis)
        m[k][axis] = static_cast<long double>(mesh.points[mesh.triangles[t][k]][axis]) -
                     static_cast<long double>(r[axis]);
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
    if (!(volume[p] > 0.0L))
      return "shell " + std::to_string(shell) + " (with triangle " +
             std::to_string(firstTriangle[p]) + ") has volume " + describe(volume[p] / 6.0L) +
             ": not positive, so it faces inward";
  }
  return {};
}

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

struct Box {
  Point3 lo, hi;
};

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

}  // namespace

TriangleContact triangleContact(const std::array<Point3, 3>& t, const std::array<Point3, 3>& u) {
  const Welded pair = weld({t, u});
  return contactOf(pair, pair.triangles[0], pair.triangles[1]);
}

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

  const Welded mesh = weld(triangles);
  report.vertices = mesh.points.size();

  // Degenerate triangles first: the intersection test needs every triangle to span a plane.
  std::string problem = checkAreas(mesh, type);

  UnionFind parts(mesh.triangles.size());
  const std::string edges = checkEdges(mesh, parts);
  if (problem.empty()) problem = edges;
  std::vector<std::size_t> partOf(mesh.triangles.size());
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

  if (problem.empty()) problem = checkVolumes(mesh, partOf, report.parts);
  if (problem.empty()) problem = checkIntersections(mesh);

  report.problem = problem;
  report.sound = problem.empty();
  return report;
}

}  // namespace clayvane::test
