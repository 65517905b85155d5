// The solid soundness checker: small hand-made soups with one fault each, single pairs of
// triangles, random lattices of tetrahedra against an all-pairs search, and a turned cup with
// float32 corners like a mesh file's.
#include "solid_soundness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace clayvane::test {
namespace {

using Soup = std::vector<std::array<Point3, 3>>;

Point3 plus(const Point3& p, const Point3& offset) {
  return {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]};
}

// The tetrahedron p0..p3 facing outward; det(p1 - p0, p2 - p0, p3 - p0) must be positive.
Soup tetrahedron(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3) {
  return {{p0, p2, p1}, {p0, p1, p3}, {p0, p3, p2}, {p1, p2, p3}};
}

Soup unitTetrahedron(const Point3& at = {0, 0, 0}, double size = 1.0) {
  return tetrahedron(at, plus(at, {size, 0, 0}), plus(at, {0, size, 0}), plus(at, {0, 0, size}));
}

std::array<Point3, 3> reversed(const std::array<Point3, 3>& t) {
  return {t[0], t[2], t[1]};
}

Soup joined(Soup a, const Soup& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Soup cube() {
  const auto corner = [](int i) {
    return Point3{static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                  static_cast<double>((i >> 2) & 1)};
  };
  // Each face counter-clockwise seen from outside.
  const std::array<std::array<int, 4>, 6> faces = {
      {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
  Soup soup;
  for (const auto& f : faces) {
    soup.push_back({corner(f[0]), corner(f[1]), corner(f[2])});
    soup.push_back({corner(f[0]), corner(f[2]), corner(f[3])});
  }
  return soup;
}

// A double pyramid on the triangle e0 e1 e2 (in z = 0) with apexes top and bottom.
Soup bipyramid(const Point3& top) {
  const Point3 e0{0, 0, 0}, e1{4, 0, 0}, e2{1, 3, 0}, bottom{1.5, 1, -1};
  return {{e0, e1, top},    {e1, e2, top},    {e2, e0, top},
          {e1, e0, bottom}, {e2, e1, bottom}, {e0, e2, bottom}};
}

// A tetrahedron around 1000 mm whose edge a b is eight float32 steps long (a step there being
// 2^-14), and its face a b c split at a point m near the middle of that edge into a m c, m b c
// and the thin a b m. A height of one float32 step gives a m b an area of four float32 steps
// squared: a sliver in a float32 file, though not in a float64 one.
constexpr double kStep = 0x1p-14;

Soup shortEdgeTetrahedron(const Point3* m) {
  const Point3 a{1000, 0, 0}, b{1000 + 8 * kStep, 0, 0}, c{0, 1000, 0}, d{500, 300, -600};
  Soup soup = tetrahedron(a, c, b, d);  // its first face is a b c
  if (m) {
    soup[0] = {a, *m, c};
    soup.push_back({*m, b, c});
    soup.push_back({a, b, *m});
  }
  return soup;
}

struct SoupCase {
  const char* name;
  Soup soup;
  StoredType type;
  std::size_t allowedNonManifold;
  const char* mentions;  // in the problem; empty when the soup is sound
  std::size_t vertices, triangles, parts, nonManifold;
};

std::vector<SoupCase> soupCases() {
  const StoredType f32 = StoredType::Float32, f64 = StoredType::Float64;
  std::vector<SoupCase> cases;
  const auto add = [&](const char* name, Soup soup, StoredType type, std::size_t allowed,
                       const char* mentions, std::size_t vertices, std::size_t parts,
                       std::size_t nonManifold) {
    const std::size_t triangles = soup.size();
    cases.push_back(
        {name, std::move(soup), type, allowed, mentions, vertices, triangles, parts, nonManifold});
  };
  add("Tetrahedron", unitTetrahedron(), f32, 0, "", 4, 1, 0);
  add("Cube", cube(), f32, 0, "", 8, 1, 0);
  add("Bipyramid", bipyramid({1.5, 1, 1}), f64, 0, "", 5, 1, 0);
  add("TwoApartTetrahedra", joined(unitTetrahedron(), unitTetrahedron({3, 0, 0})), f32, 0, "", 8, 2,
      0);
  {
    Soup soup = unitTetrahedron();
    soup[3] = {{{1, -0.0, 0}, {0, 1, 0}, {0, 0, 1}}};
    add("NegativeZeroIsZero", soup, f32, 0, "", 4, 1, 0);
  }

  {
    Soup soup = unitTetrahedron();
    soup[3] = reversed(soup[3]);
    add("OneTriangleFlipped", soup, f32, 0, "orientation", 4, 1, 0);
  }
  {
    Soup soup = unitTetrahedron();
    soup.pop_back();
    add("TriangleMissing", soup, f32, 0, "open edge", 4, 1, 0);
  }
  {
    // A second corner one float32 step above (0, 0, 1), where one shared corner was meant.
    Soup soup = unitTetrahedron();
    soup[3][2] = {0, 0, static_cast<double>(std::nextafter(1.0f, 2.0f))};
    add("CornerOneStepOff", soup, f32, 0, "open edge", 5, 1, 0);
  }
  add("EdgeInFourTriangles",
      joined(unitTetrahedron(), tetrahedron({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1})), f32, 0,
      "lies in 4 triangles", 6, 1, 0);
  {
    Soup soup = unitTetrahedron();
    for (auto& t : soup) t = reversed(t);
    add("InsideOut", soup, f32, 0, "volume", 4, 1, 0);
  }
  {
    // The second shell alone faces inward; the total volume is still positive.
    Soup inner = unitTetrahedron({3, 0, 0}, 0.5);
    for (auto& t : inner) t = reversed(t);
    add("SecondShellInsideOut", joined(unitTetrahedron(), inner), f32, 0, "shell 1", 8, 2, 0);
  }
  {
    const Point3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    add("TwoSidedTriangle", Soup{{a, b, c}, {a, c, b}}, f32, 0, "volume", 3, 1, 0);
  }
  add("TetrahedraOverlapping", joined(unitTetrahedron(), unitTetrahedron({0.25, 0.25, 0.25})), f32,
      0, "intersect", 8, 2, 0);
  // Shells sharing a corner may not meet anywhere else.
  add("TetrahedraCrossingFromSharedCorner",
      joined(unitTetrahedron(), tetrahedron({0, 0, 0}, {0.25, 0.25, -0.125}, {-0.125, 0.25, 0.25},
                                            {0.25, -0.125, 0.25})),
      f32, 1, "intersect", 7, 2, 1);
  // The top apex pushed into the base plane and past it: the top faces lie flat and overlap.
  add("FlatFacesFolded", bipyramid({6, -1, 0}), f64, 0, "intersect", 5, 1, 0);

  add("ShortEdgeTetrahedron", shortEdgeTetrahedron(nullptr), f32, 0, "", 4, 1, 0);
  {
    const Point3 m{1000 + 4 * kStep, kStep, 0};
    add("SliverInFloat32", shortEdgeTetrahedron(&m), f32, 0, "below the sliver bound", 5, 1, 0);
    add("SameSliverInFloat64", shortEdgeTetrahedron(&m), f64, 0, "", 5, 1, 0);
  }
  {
    const Point3 m{1000 + 4 * kStep, 0, 0};
    add("CornerOnEdge", shortEdgeTetrahedron(&m), f64, 0, "zero area", 5, 1, 0);
  }

  const Soup touching = joined(unitTetrahedron(), unitTetrahedron({1, 0, 0}));
  add("TouchingAtOneCorner", touching, f32, 0, "non-manifold", 7, 2, 1);
  add("TouchingAtOneCornerAllowed", touching, f32, 1, "", 7, 2, 1);
  add("ThreeInARowOneAllowed", joined(touching, unitTetrahedron({2, 0, 0})), f32, 1,
      "2 non-manifold vertices", 10, 3, 2);
  return cases;
}

class SoupCheck : public testing::TestWithParam<SoupCase> {};

TEST_P(SoupCheck, FindsTheFaultOrPasses) {
  const SoupCase& c = GetParam();
  const SoundnessReport report = checkSoundness(c.soup, c.type, c.allowedNonManifold);
  if (std::string(c.mentions).empty()) {
    EXPECT_TRUE(report.sound) << report.problem;
    EXPECT_EQ(report.problem, "");
  } else {
    EXPECT_FALSE(report.sound);
    EXPECT_NE(report.problem.find(c.mentions), std::string::npos)
        << "problem: " << report.problem << "\nexpected it to mention: " << c.mentions;
  }
  EXPECT_EQ(report.vertices, c.vertices);
  EXPECT_EQ(report.triangles, c.triangles);
  EXPECT_EQ(report.parts, c.parts);
  EXPECT_EQ(report.nonManifoldVertices, c.nonManifold);
}

INSTANTIATE_TEST_SUITE_P(SolidSoundness, SoupCheck, testing::ValuesIn(soupCases()),
                         [](const testing::TestParamInfo<SoupCase>& param) {
                           return std::string(param.param.name);
                         });

// ---- One pair of triangles ----

struct PairCase {
  const char* name;
  std::array<Point3, 3> t, u;
  TriangleContact expected;
};

std::vector<PairCase> pairCases() {
  using C = TriangleContact;
  const std::array<Point3, 3> t = {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}};  // in z = 0
  constexpr double kTiny = 1.0 / 1024;
  // An exactly flat parallelogram a b d c whose float32 corners make a plain double evaluation of
  // its flatness come out non-zero.
  const Point3 a{0.1f, 0.7f, 0.3f}, b{10.3f, 0.9f, 2.1f}, c{0.2f, 8.7f, 5.3f};
  const Point3 d{b[0] + c[0] - a[0], b[1] + c[1] - a[1], b[2] + c[2] - a[2]};
  const Point3 e{a[0] + b[0] - c[0], a[1] + b[1] - c[1], a[2] + b[2] - c[2]};
  return {
      {"Piercing", t, {{{1, 1, -1}, {1, 1, 1}, {5, 5, 0}}}, C::Crossing},
      {"CornerOnFace", t, {{{1, 1, 0}, {1, 2, 3}, {2, 1, 3}}}, C::Crossing},
      {"EdgeThroughEdge", t, {{{3, 3, -1}, {1, 1, 1}, {5, 5, 5}}}, C::Crossing},
      {"EdgePastEdge",
       t,
       {{{3 + kTiny, 3 + kTiny, -1}, {1 + kTiny, 1 + kTiny, 1}, {5 + kTiny, 5 + kTiny, 5}}},
       C::Apart},
      {"EdgeInPlaneThroughCorner", t, {{{4, -1, 0}, {4, 1, 0}, {5, 0, 3}}}, C::Crossing},
      {"Parallel", t, {{{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}}, C::Apart},
      {"FlatOverlapping", t, {{{1, 1, 0}, {5, 1, 0}, {1, 5, 0}}}, C::Crossing},
      {"FlatCornerOnEdge", t, {{{2, 2, 0}, {4, 4, 0}, {2, 5, 0}}}, C::Crossing},
      {"FlatApart", t, {{{3, 3, 0}, {5, 3, 0}, {3, 5, 0}}}, C::Apart},
      {"SharedCornerApart", t, {{{0, 0, 0}, {-4, 0, 1}, {0, -4, 1}}}, C::Apart},
      {"SharedCornerPierced", t, {{{0, 0, 0}, {1, 1, -1}, {1, 1, 1}}}, C::BeyondSharedVertex},
      {"SharedCornerEdgeInFace", t, {{{0, 0, 0}, {1, 1, 0}, {1, 0, 2}}}, C::BeyondSharedVertex},
      {"SharedCornerFlatApart", t, {{{0, 0, 0}, {0, -4, 0}, {-4, 0, 0}}}, C::Apart},
      {"SharedCornerFlatNearEdge", t, {{{0, 0, 0}, {0, -4, 0}, {4, -kTiny, 0}}}, C::Apart},
      {"SharedCornerFlatAlongEdge", t, {{{0, 0, 0}, {2, 0, 0}, {2, -3, 0}}}, C::BeyondSharedVertex},
      {"SharedCornerFlatOverlapping",
       t,
       {{{0, 0, 0}, {4, 1, 0}, {1, 4, 0}}},
       C::BeyondSharedVertex},
      {"SharedEdgeBent", t, {{{4, 0, 0}, {0, 0, 0}, {1, -1, 1}}}, C::Apart},
      {"SharedEdgeFlat", t, {{{4, 0, 0}, {0, 0, 0}, {2, -3, 0}}}, C::Apart},
      {"SharedEdgeFolded", t, {{{4, 0, 0}, {0, 0, 0}, {1, 3, 0}}}, C::FoldedAtSharedEdge},
      {"SharedEdgeFlatInexactPlane", {a, b, c}, {b, a, e}, C::Apart},
      {"SharedEdgeFoldedInexactPlane", {a, b, c}, {b, a, d}, C::FoldedAtSharedEdge},
      {"SameCorners", t, {{{0, 4, 0}, {0, 0, 0}, {4, 0, 0}}}, C::SameCorners},
  };
}

class PairCheck : public testing::TestWithParam<PairCase> {};

TEST_P(PairCheck, TellsHowTheyMeet) {
  const PairCase& c = GetParam();
  EXPECT_EQ(triangleContact(c.t, c.u), c.expected);
  EXPECT_EQ(triangleContact(c.u, c.t), c.expected);  // either way round
}

INSTANTIATE_TEST_SUITE_P(SolidSoundness, PairCheck, testing::ValuesIn(pairCases()),
                         [](const testing::TestParamInfo<PairCase>& param) {
                           return std::string(param.param.name);
                         });

// Closed tetrahedra of random sizes around the points of a lattice, some overlapping a neighbour:
// the grid that pairs the triangles must find an intersection exactly when some pair meets.
TEST(SolidSoundnessGrid, FindsAnIntersectionExactlyWhenSomePairMeets) {
  std::mt19937_64 random(20240611);
  const auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  const auto boxesTouch = [](const std::array<Point3, 3>& t, const std::array<Point3, 3>& u) {
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [tLow, tHigh] = std::minmax({t[0][k], t[1][k], t[2][k]});
      const auto [uLow, uHigh] = std::minmax({u[0][k], u[1][k], u[2][k]});
      if (tHigh < uLow || uHigh < tLow) return false;
    }
    return true;
  };
  int soundSoups = 0, unsoundSoups = 0;
  for (int trial = 0; trial < 40; ++trial) {
    Soup soup;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        for (int z = 0; z < 4; ++z)
          soup = joined(soup, unitTetrahedron({2.0 * x + uniform(0, 0.3), 2.0 * y + uniform(0, 0.3),
                                               2.0 * z + uniform(0, 0.3)},
                                              uniform(1.0, 1.9)));
    bool meets = false;
    for (std::size_t i = 0; i < soup.size() && !meets; ++i)
      for (std::size_t j = i + 1; j < soup.size() && !meets; ++j)
        meets = boxesTouch(soup[i], soup[j]) &&
                triangleContact(soup[i], soup[j]) != TriangleContact::Apart;
    const SoundnessReport report = checkSoundness(soup, StoredType::Float64);
    EXPECT_EQ(report.sound, !meets) << "trial " << trial << ": " << report.problem;
    if (meets) {
      ++unsoundSoups;
      EXPECT_NE(report.problem.find("intersect"), std::string::npos) << report.problem;
    } else {
      ++soundSoups;
    }
  }
  // The random soups include both kinds.
  EXPECT_GT(soundSoups, 0);
  EXPECT_GT(unsoundSoups, 0);
}

// A cup turned about Y from a closed profile (radius, height), its corners rounded to float32 as
// a file stores them: flat bottoms with a fan around the axis, a 3 mm wall. When pierce is set,
// one corner of the inner wall is moved out to that radius, through the outer wall.
struct Cup {
  Soup soup;
  std::size_t ringsOffAxis = 0;
};

Cup turnedCup(std::size_t segments, double pierce = 0.0) {
  std::vector<std::pair<double, double>> profile = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  for (int i = 0; i <= 10; ++i) profile.emplace_back(40, 6.0 * i);
  for (int i = 0; i <= 10; ++i) profile.emplace_back(37, 60 - 5.7 * i);
  for (const double r : {28.0, 19.0, 10.0, 0.0}) profile.emplace_back(r, 3);
  const std::size_t pierced = 4 + 11 + 5;  // an inner-wall ring about half way up

  const auto corner = [&](std::size_t ring, std::size_t step) {
    const auto [profileRadius, y] = profile[ring];
    const double r =
        pierce > 0.0 && ring == pierced && step % segments == 0 ? pierce : profileRadius;
    if (r == 0.0) return Point3{0, static_cast<double>(static_cast<float>(y)), 0};
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(step % segments) /
                         static_cast<double>(segments);
    return Point3{static_cast<double>(static_cast<float>(r * std::cos(angle))),
                  static_cast<double>(static_cast<float>(y)),
                  static_cast<double>(static_cast<float>(r * std::sin(angle)))};
  };
  Cup cup;
  for (const auto& [r, y] : profile)
    if (r != 0.0) ++cup.ringsOffAxis;
  // Between rings p and q, the quad p_j q_j q_j+1 p_j+1 faces away from the material.
  for (std::size_t p = 0; p + 1 < profile.size(); ++p) {
    const std::size_t q = p + 1;
    for (std::size_t j = 0; j < segments; ++j) {
      const Point3 a = corner(p, j), b = corner(q, j), c = corner(q, j + 1), d = corner(p, j + 1);
      if (profile[p].first != 0.0) cup.soup.push_back({a, c, d});
      if (profile[q].first != 0.0) cup.soup.push_back({a, b, c});
    }
  }
  return cup;
}

TEST(SolidSoundnessCup, TurnedCupIsSound) {
  const Cup cup = turnedCup(48);
  const SoundnessReport report = checkSoundness(cup.soup, StoredType::Float32);
  EXPECT_TRUE(report.sound) << report.problem;
  EXPECT_EQ(report.vertices, cup.ringsOffAxis * 48 + 2);
  EXPECT_EQ(report.triangles, cup.soup.size());
  EXPECT_EQ(report.parts, 1u);
  EXPECT_EQ(report.nonManifoldVertices, 0u);
}

TEST(SolidSoundnessCup, InnerWallPushedThroughTheOuterWallIntersects) {
  const Cup cup = turnedCup(48, 43.0);
  const SoundnessReport report = checkSoundness(cup.soup, StoredType::Float32);
  EXPECT_FALSE(report.sound);
  EXPECT_NE(report.problem.find("intersect"), std::string::npos) << report.problem;
  EXPECT_EQ(report.parts, 1u);
}

}  // namespace
}  // namespace clayvane::test
