// Cost of one rotation key in the preview: rotating and re-centring the wireframe, clearing the
// hidden page and drawing the frame, for an ordinary 13-vertex profile and for far-away points.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <initializer_list>

#include "geometry/mesh_transform.h"
#include "geometry/revolution.h"
#include "platform/graphics.h"
#include "preview/preview.h"
#include "shape/shape_store.h"

namespace {

using namespace clayvane;

void setProfile(std::initializer_list<ProfileVertex> vertices) {
  shapeStore.profile.count = static_cast<int>(vertices.size());
  std::size_t i = 0;
  for (const ProfileVertex& v : vertices) shapeStore.profile.vertices[i++] = v;
}

// The preview's own start: the wireframe stood up for the side view.
void standUpWireframe() {
  initgraph(kVgaDriver, kVgaMedMode, "");
  buildWireframe();
  centerMesh();
  rotateMesh(1, degToRad(-90));
  drawWireframe();
}

// What one rotation key does after the key is read.
void rotationKeys(benchmark::State& state) {
  const double step = shapeStore.preview.rotationStep;
  int axis = 1;
  for (auto _ : state) {
    rotateMesh(axis, step);
    shapeStore.previewPage ^= 1;
    setactivepage(shapeStore.previewPage);
    drawWireframe();  // clears the page first
    setvisualpage(shapeStore.previewPage);
    axis = axis % 3 + 1;
    benchmark::DoNotOptimize(pagePixel(shapeStore.previewPage, 320, 175));
  }
  state.counters["points"] = shapeStore.mesh.count;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  closegraph();
}

void BM_RotationKeyThirteenVertices(benchmark::State& state) {
  setProfile({{40, 300},
              {60, 290},
              {70, 260},
              {65, 220},
              {50, 180},
              {45, 150},
              {55, 120},
              {75, 100},
              {90, 80},
              {95, 60},
              {85, 45},
              {70, 40},
              {0, 30}});
  standUpWireframe();
  rotationKeys(state);
}
BENCHMARK(BM_RotationKeyThirteenVertices);

// The EXTREMES shape file's vertices: magnitudes up to 2.5e37 next to ordinary ones.
void BM_RotationKeyFarAwayPoints(benchmark::State& state) {
  setProfile({{9.9999999999953474e+29, -2.4999999999997955e+37},
              {1.4999999999998236e-30, 549755813887.0},
              {320, 349},
              {0, -1}});
  standUpWireframe();
  rotationKeys(state);
}
BENCHMARK(BM_RotationKeyFarAwayPoints);

// Far-away points next to an ordinary 13-vertex profile: the same number of points, so the
// two figures compare frame for frame.
void BM_RotationKeyThirteenVerticesFarAway(benchmark::State& state) {
  setProfile({{9.9999999999953474e+29, -2.4999999999997955e+37},
              {1.4999999999998236e-30, 549755813887.0},
              {320, 349},
              {0, -1},
              {1e20, 100},
              {50, 1e25},
              {-3e37, 200},
              {70, -1e30},
              {90, 80},
              {95, 60},
              {85, 45},
              {1.7e38, 1.7e38},
              {0, 30}});
  standUpWireframe();
  rotationKeys(state);
}
BENCHMARK(BM_RotationKeyThirteenVerticesFarAway);

}  // namespace

BENCHMARK_MAIN();
