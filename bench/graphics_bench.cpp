// Speed of the graphics surface: a page clear plus the wireframe of a 13-vertex profile
// (about 450 segments of about 100 pixels), and the pieces that make it up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/graphics.h"

namespace {

using clayvane::Point;

// Times drawing on the clayvane graphics surface and reports how many segments a wireframe holds.
// vaseWireframe computes the vase's lines once, before timing starts, and drawFrame replays them
// in the timed loop, so trigonometry never enters the figure. The wireframe, clear,
// random-segment, far-segment and cursor benchmarks each open the surface with startGraphics and
// close it with closegraph, both outside the loop. Because they share that one surface, none may
// leave it open for the next.
struct Polyline {
  std::vector<Point> points;
};

// Sizes in pixels: radius is the middle radius, swing how far the sine wave moves it either way,
// and step the vertical distance between neighbouring rings.
struct VaseSize {
  double radius, swing, step;
};
// The vase that fills the screen (segments about 70 pixels) and a larger one whose segments
// average about 100 pixels, partly beyond the screen's edges.
constexpr VaseSize kScreenVase{300, 220, 27};
constexpr VaseSize kLargeVase{420, 300, 50};

// A vase of 13 profile vertices turned in 20-degree steps and seen from a little above: 13
// rings of 18 segments and 18 meridians of 12 segments.
std::vector<Polyline> vaseWireframe(const VaseSize& size, double& averageLength) {
  constexpr int kVertices = 13;
  constexpr int kSectors = 18;
  constexpr double kPi = 3.14159265358979323846;
  const double tilt = 0.5;
  std::vector<double> radius(kVertices);
  std::vector<double> height(kVertices);
  // Heights run evenly from -6 to +6 steps, which centres the vase on height 0: with step 27 they
  // go from -162 to 162.
  for (std::size_t i = 0; i < kVertices; ++i) {
    const double step = static_cast<double>(i);
    radius[i] = size.radius + size.swing * std::sin(step * 0.45);
    height[i] = -6 * size.step + step * size.step;
  }
  // Turns a profile vertex by its sector's angle and flattens depth by the tilt, around the screen
  // point (320, 175). Vertex 0 of kScreenVase has radius 300 and height -162, so sector 0 lands on
  // (620, 13). The same point of kLargeVase is (740, -125).
  auto project = [&](std::size_t vertex, int sector) {
    const double angle = sector * 2 * kPi / kSectors;
    const double x = radius[vertex] * std::cos(angle);
    const double z = radius[vertex] * std::sin(angle);
    return Point{static_cast<int>(std::lround(320 + x)),
                 static_cast<int>(std::lround(175 + height[vertex] + z * tilt))};
  };
  std::vector<Polyline> lines;
  for (int v = 0; v < kVertices; ++v) {
    Polyline ring;
    // The loop includes sector 18, a full turn that rounds to the same pixel as sector 0, so the
    // ring closes with 18 segments from 19 points.
    for (int s = 0; s <= kSectors; ++s) ring.points.push_back(project(static_cast<std::size_t>(v), s));
    lines.push_back(ring);
  }
  for (int s = 0; s < kSectors; ++s) {
    Polyline meridian;
    for (int v = 0; v < kVertices; ++v) meridian.points.push_back(project(static_cast<std::size_t>(v), s));
    lines.push_back(meridian);
  }
  // Lengths are measured between the rounded screen points, so the average is that of the lines
  // really drawn.
  double total = 0;
  int segments = 0;
  for (const auto& l : lines) {
    for (std::size_t i = 1; i < l.points.size(); ++i) {
      total += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
      ++segments;
    }
  }
  averageLength = total / segments;
  return lines;
}

// A polyline has one segment fewer than points: 13 rings of 18 plus 18 meridians of 12 make 450.
// The polylines must not be empty, or they would count as -1.
int segmentCount(const std::vector<Polyline>& lines) {
  int count = 0;
  for (const auto& l : lines) count += static_cast<int>(l.points.size()) - 1;
  return count;
}

void drawFrame(const std::vector<Polyline>& lines) {
  clayvane::cleardevice();
  clayvane::setcolor(14);
  // Each polyline needs its own moveto, because lineto draws on from the last position and would
  // otherwise join separate lines. front() requires at least one point.
  for (const auto& l : lines) {
    clayvane::moveto(l.points.front().x, l.points.front().y);
    for (std::size_t i = 1; i < l.points.size(); ++i)
      clayvane::lineto(l.points[i].x, l.points[i].y);
  }
}

void startGraphics() {
  clayvane::resetGraphics();
  clayvane::initgraph(clayvane::kVgaDriver, clayvane::kVgaMedMode, "");
}

// Argument 0 draws kScreenVase and 1 draws kLargeVase. Passing the page's data to DoNotOptimize
// and then clobbering memory makes the compiler keep the pixel writes.
void BM_ClearAndWireframe(benchmark::State& state) {
  startGraphics();
  double average = 0;
  const auto lines = vaseWireframe(state.range(0) == 0 ? kScreenVase : kLargeVase, average);
  for (auto _ : state) {
    drawFrame(lines);
    benchmark::DoNotOptimize(clayvane::pageData(0).data());
    benchmark::ClobberMemory();
  }
  state.counters["segments"] = segmentCount(lines);
  state.counters["avg_px"] = average;
  clayvane::closegraph();
}
BENCHMARK(BM_ClearAndWireframe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Subtracting this figure from BM_ClearAndWireframe leaves roughly the cost of the lines.
void BM_ClearOnly(benchmark::State& state) {
  startGraphics();
  for (auto _ : state) {
    clayvane::cleardevice();
    benchmark::ClobberMemory();
  }
  clayvane::closegraph();
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

// 450 random segments of 100 pixels, a tenth of them reaching far off the screen.
void BM_RandomSegments(benchmark::State& state) {
  startGraphics();
  // The fixed seed gives the same segments on every run, so figures can be compared.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::array<int, 4>> segments;
  for (int i = 0; i < 450; ++i) {
    const double angle = unit(random) * 6.283185307179586;
    // Starting points stay on the screen, x from 50 to 589 and y from 50 to 299.
    const int x = static_cast<int>(unit(random) * 540 + 50);
    const int y = static_cast<int>(unit(random) * 250 + 50);
    // Every tenth segment, 45 in all, is 1e9 long. That still fits an int after the start is
    // added, which the casts below need.
    const double length = i % 10 == 0 ? 1e9 : 100;
    segments.push_back({x, y, static_cast<int>(x + length * std::cos(angle)),
                        static_cast<int>(y + length * std::sin(angle))});
  }
  for (auto _ : state) {
    clayvane::cleardevice();
    for (const auto& s : segments) clayvane::line(s[0], s[1], s[2], s[3]);
    benchmark::ClobberMemory();
  }
  clayvane::closegraph();
}
BENCHMARK(BM_RandomSegments)->Unit(benchmark::kMicrosecond);

// One segment from the centre to a far-away point: the cost of its visible part only.
void BM_FarSegment(benchmark::State& state) {
  startGraphics();
  // With the largest int, the y difference is -2147483647 - 175 = -2147483822, which no longer
  // fits 32 bits; with 1 << 30 both differences do.
  const int far = state.range(0) == 0 ? 1 << 30 : std::numeric_limits<int>::max();
  for (auto _ : state) {
    clayvane::line(320, 175, far, -far);
    benchmark::ClobberMemory();
  }
  clayvane::closegraph();
}
BENCHMARK(BM_FarSegment)->Arg(0)->Arg(1);

void BM_CursorSaveDrawRestore(benchmark::State& state) {
  startGraphics();
  // Corners are inclusive, so (0, 0) to (7, 12) is 8 by 13 pixels, the same size as the block at
  // (300, 150).
  clayvane::ImageBlock background = clayvane::allocateImage(clayvane::imagesize(0, 0, 7, 12));
  clayvane::ImageBlock mask = background;
  clayvane::ImageBlock sprite = background;
  clayvane::getimage(0, 0, 7, 12, mask);
  clayvane::getimage(0, 0, 7, 12, sprite);
  for (auto _ : state) {
    // The background must be saved before the mask and sprite go down. Copying it back last leaves
    // each iteration with the same pixels to start from.
    clayvane::getimage(300, 150, 307, 162, background);
    clayvane::putimage(300, 150, mask, clayvane::AndPut);
    clayvane::putimage(300, 150, sprite, clayvane::OrPut);
    clayvane::putimage(300, 150, background, clayvane::CopyPut);
    benchmark::ClobberMemory();
  }
  clayvane::closegraph();
}
BENCHMARK(BM_CursorSaveDrawRestore);

}  // namespace

BENCHMARK_MAIN();
