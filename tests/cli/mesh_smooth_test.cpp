// --smooth: the file's outline (its vertices at angle 0, read from the OBJ) runs through every
// drawn vertex and keeps within the tolerance of the centripetal Catmull-Rom curves through
// them, computed here by the Barry-Goldman pyramid; corners, flat feet and doubled vertices stay
// sharp, both drawing orders give one file, and curves that cross are refused.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshSmoothTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

constexpr double kRowAspect = 48.0 / 35.0;

struct V2 {
  double r, h;
};
V2 operator+(V2 a, V2 b) {
  return {a.r + b.r, a.h + b.h};
}
V2 operator-(V2 a, V2 b) {
  return {a.r - b.r, a.h - b.h};
}
V2 operator*(double k, V2 a) {
  return {k * a.r, k * a.h};
}
double norm(V2 a) {
  return std::hypot(a.r, a.h);
}

// The drawn vertices in millimetres at scale 1, heights from the lowest row.
std::vector<V2> drawnMm(const Points& points) {
  double lowest = -1e300;
  for (const auto& p : points) lowest = std::max(lowest, p.second);
  std::vector<V2> out;
  for (const auto& [x, y] : points) out.push_back({x, (lowest - y) * kRowAspect});
  return out;
}

// The point at t of the centripetal Catmull-Rom curve between p1 and p2 (knots t1 <= t <= t2).
V2 barryGoldman(V2 p0, V2 p1, V2 p2, V2 p3, double t) {
  const double t0 = 0.0;
  const double t1 = t0 + std::sqrt(norm(p1 - p0));
  const double t2 = t1 + std::sqrt(norm(p2 - p1));
  const double t3 = t2 + std::sqrt(norm(p3 - p2));
  const auto lerp = [](V2 a, V2 b, double ta, double tb, double x) {
    return ((tb - x) / (tb - ta)) * a + ((x - ta) / (tb - ta)) * b;
  };
  const V2 a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
  const V2 b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
  return lerp(b1, b2, t1, t2, t);
}

// Dense points of the whole smooth outline: runs split at corners, each run of three or more
// a curve with mirrored end points, shorter runs straight.
std::vector<V2> referenceOutline(const std::vector<V2>& drawn, const std::vector<bool>& twice) {
  const std::size_t n = drawn.size();
  std::vector<bool> corner(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || i + 1 == n || twice[i] || drawn[i].r == 0 || drawn[i - 1].r == 0 ||
        drawn[i + 1].r == 0) {
      corner[i] = true;
      continue;
    }
    const V2 a = drawn[i] - drawn[i - 1], b = drawn[i + 1] - drawn[i];
    const double turn = std::acos((a.r * b.r + a.h * b.h) / (norm(a) * norm(b)));
    corner[i] = turn > M_PI / 3;
  }
  std::vector<V2> dense{drawn[0]};
  std::size_t start = 0;
  for (std::size_t end = 1; end < n; ++end) {
    if (!corner[end]) continue;
    for (std::size_t i = start; i < end; ++i) {
      if (end - start < 2) {
        dense.push_back(drawn[end]);
        break;
      }
      const V2 p1 = drawn[i], p2 = drawn[i + 1];
      const V2 p0 = i == start ? 2.0 * p1 - p2 : drawn[i - 1];
      const V2 p3 = i + 1 == end ? 2.0 * p2 - p1 : drawn[i + 2];
      const double t1 = std::sqrt(norm(p1 - p0)), t2 = t1 + std::sqrt(norm(p2 - p1));
      for (int k = 1; k <= 2000; ++k)
        dense.push_back(barryGoldman(p0, p1, p2, p3, t1 + (t2 - t1) * k / 2000));
    }
    start = end;
  }
  return dense;
}

double distanceToPolyline(V2 p, const std::vector<V2>& line) {
  double best = 1e300;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const V2 ab = line[i + 1] - line[i], ap = p - line[i];
    const double l2 = ab.r * ab.r + ab.h * ab.h;
    const double t = l2 > 0 ? std::clamp((ap.r * ab.r + ap.h * ab.h) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, norm(ap - t * ab));
  }
  return best;
}

// The outline of a one-part solid as the OBJ holds it: its vertices at angle 0, in file order
// (cap centres included).
std::vector<V2> outlineOf(const ReadMesh& obj) {
  std::vector<V2> out;
  for (const Point3& v : obj.vertices)
    if (v[2] == 0.0 && v[0] >= 0.0) out.push_back({v[0], v[1]});
  return out;
}

ReadMesh exportObj(const fs::path& dir, const std::string& pot, std::vector<std::string> options) {
  std::vector<std::string> args = {"--format", "obj", "--smooth", "--quiet", "--force"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(pot);
  const ToolRun run = runExportTool(dir, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return readObj(readFile(dir / (pot.substr(0, pot.size() - 4) + ".obj")));
}

struct SmoothCase {
  const char* name;
  Points points;
  double tolerance;
};

const SmoothCase kCases[] = {
    {"vase", {{40, 40}, {55, 60}, {70, 120}, {95, 200}, {80, 260}, {60, 300}, {0, 300}}, 0.05},
    {"bowl", {{100, 100}, {95, 150}, {80, 190}, {50, 210}, {0, 215}}, 0.2},
    {"bottle", {{20, 30}, {22, 80}, {60, 150}, {70, 250}, {68, 300}, {0, 300}}, 0.01},
};

TEST_F(MeshSmoothTest, TheOutlineRunsThroughTheVerticesWithinTheToleranceOfTheCurves) {
  for (const SmoothCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string pot = std::string(c.name) + ".pot";
    writeBytes(dir_ / pot, encodeShapeFile(profileFrom(c.points)));
    const ReadMesh obj = exportObj(dir_, pot, {"--tolerance", std::to_string(c.tolerance)});
    ASSERT_TRUE(obj.ok) << obj.error;
    const std::vector<V2> outline = outlineOf(obj);
    const std::vector<V2> drawn = drawnMm(c.points);
    for (const V2& d : drawn) {
      double nearest = 1e300;
      for (const V2& o : outline) nearest = std::min(nearest, norm(o - d));
      EXPECT_LT(nearest, 1e-9) << d.r << " " << d.h;
    }
    // Both ways: the file near the curve, the curve near the file.
    const std::vector<V2> curve = referenceOutline(drawn, std::vector<bool>(drawn.size(), false));
    const double slack = 1e-6;
    double worst = 0.0;
    for (const V2& o : outline) {
      // A cap's centre is on the axis, not on the drawn outline.
      const bool drawnPoint =
          std::any_of(drawn.begin(), drawn.end(), [&o](V2 d) { return norm(d - o) < 1e-9; });
      if (o.r == 0.0 && !drawnPoint) continue;
      worst = std::max(worst, distanceToPolyline(o, curve));
    }
    EXPECT_LE(worst, c.tolerance + slack);
    worst = 0.0;
    for (const V2& p : curve) worst = std::max(worst, distanceToPolyline(p, outline));
    EXPECT_LE(worst, c.tolerance + slack);
    // Curves are cut finer than the drawing: more points than drawn vertices.
    EXPECT_GT(outline.size(), drawn.size() + 4);
  }
}

// The lip-to-foot order and the foot-to-lip order give the same files.
TEST_F(MeshSmoothTest, BothDrawingOrdersGiveTheSameFile) {
  const Points& points = kCases[0].points;
  writeBytes(dir_ / "down.pot", encodeShapeFile(profileFrom(points)));
  fs::create_directory(dir_ / "up");
  writeBytes(dir_ / "up" / "down.pot",
             encodeShapeFile(profileFrom(Points(points.rbegin(), points.rend()))));
  for (const char* format : {"obj", "stl"}) {
    for (const fs::path& dir : {dir_, dir_ / "up"})
      ASSERT_EQ(
          runExportTool(dir, {"--format", format, "--smooth", "--quiet", "down.pot"}).exitCode, 0);
    const std::string name = std::string("down.") + format;
    EXPECT_TRUE(readFile(dir_ / name) == readFile(dir_ / "up" / name)) << format;
  }
}

// The turn of the outline at its point nearest p: the angle between the pieces before and after.
double turnAt(const std::vector<V2>& outline, V2 p) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < outline.size(); ++i)
    if (norm(outline[i] - p) < norm(outline[at] - p)) at = i;
  const V2 a = outline[at] - outline[at - 1], b = outline[at + 1] - outline[at];
  return std::acos(std::clamp((a.r * b.r + a.h * b.h) / (norm(a) * norm(b)), -1.0, 1.0)) * 180 /
         M_PI;
}

TEST_F(MeshSmoothTest, DoubledVerticesAndFlatFeetStaySharp) {
  // (95, 200) turns the drawn outline by about 28 degrees: smooth once, a corner when doubled.
  const Points once = {{40, 40}, {55, 60}, {70, 120}, {95, 200}, {80, 260}, {60, 300}, {0, 300}};
  Points twice = once;
  twice.insert(twice.begin() + 3, {95, 200});
  writeBytes(dir_ / "once.pot", encodeShapeFile(profileFrom(once)));
  writeBytes(dir_ / "twice.pot", encodeShapeFile(profileFrom(twice)));
  const std::vector<V2> smooth = outlineOf(exportObj(dir_, "once.pot", {}));
  const std::vector<V2> sharp = outlineOf(exportObj(dir_, "twice.pot", {}));
  const std::vector<V2> drawn = drawnMm(once);
  const V2 a = drawn[3] - drawn[2], b = drawn[4] - drawn[3];
  const double drawnTurn = std::acos((a.r * b.r + a.h * b.h) / (norm(a) * norm(b))) * 180 / M_PI;
  EXPECT_LT(turnAt(smooth, drawn[3]), 3.0);
  // A corner: each curve leaves the doubled vertex along its drawn segment.
  EXPECT_NEAR(turnAt(sharp, drawn[3]), drawnTurn, 1.5);
  // The flat foot: the foot's edge and the axis point are neighbours at height 0.
  for (const std::vector<V2>* outline : {&smooth, &sharp}) {
    bool flat = false;
    for (std::size_t i = 0; i + 1 < outline->size(); ++i) {
      const V2 p = (*outline)[i], q = (*outline)[i + 1];
      flat = flat || (p.h == 0 && q.h == 0 && std::max(p.r, q.r) == 60 && std::min(p.r, q.r) == 0);
    }
    EXPECT_TRUE(flat);
    for (const V2& p : *outline) EXPECT_GE(p.h, 0.0);
  }
}

TEST_F(MeshSmoothTest, CurvesThatCrossAreRefused) {
  const std::pair<Points, const char*> cases[] = {
      // A curl whose curve swings out across the top cap.
      {{{168.1, 229.3},
        {127.4, 227.5},
        {98.9, 206.7},
        {100.0, 177.9},
        {128.8, 162.0},
        {161.1, 159.9}},
       "the smooth curve crosses itself"},
      {{{0, 320}, {30, 300}, {1, 260}, {1, 240}, {30, 200}, {0, 180}},
       "the smooth curve crosses the axis"},
  };
  for (const auto& [points, reason] : cases) {
    for (const Points& drawn : {points, Points(points.rbegin(), points.rend())}) {
      writeBytes(dir_ / "c.pot", encodeShapeFile(profileFrom(drawn)));
      for (const char* format : {"stl", "obj", "glb"}) {
        const ToolRun run = runExportTool(dir_, {"--format", format, "--smooth", "c.pot"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("c.pot: ") + reason + "\n");
      }
      // Without --smooth the straight outline is a solid.
      EXPECT_EQ(runExportTool(dir_, {"--info", "c.pot"}).exitCode, 0);
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "c.pot");
}

}  // namespace
}  // namespace clayvane::test
