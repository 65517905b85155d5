// Speed of the VRML text of a 13-vertex profile: into one reused string, and line by line.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "geometry/revolution.h"
#include "shape/shape_store.h"
#include "vrml/vrml_text.h"

namespace {

using namespace clayvane;

// A 13-vertex vase outline in editor coordinates, sampled into the export grid.
void buildThirteenVertexGrid() {
  const ProfileVertex vertices[MaxProfileVertices] = {
      {40, 300}, {60, 290}, {70, 260}, {65, 220}, {50, 180}, {45, 150}, {55, 120},
      {75, 100}, {90, 80},  {95, 60},  {85, 45},  {70, 40},  {0, 30}};
  // The profile goes into the shared shapeStore because buildExportGrid takes no arguments; the
  // benchmarks then read the mesh from the same store.
  shapeStore.profile.count = MaxProfileVertices;
  for (std::size_t i = 0; i < MaxProfileVertices; ++i) shapeStore.profile.vertices[i] = vertices[i];
  buildExportGrid();
}

void BM_VrmlTextIntoReusedString(benchmark::State& state) {
  buildThirteenVertexGrid();
  std::string out;
  for (auto _ : state) {
    // Clearing keeps each iteration to one text, since appendVrmlText adds to the end.
    out.clear();
    appendVrmlText(shapeStore.mesh, shapeStore.profile.count, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  // Every iteration writes the same text, so the total is its size times the iterations.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_VrmlTextIntoReusedString);

// The callback only adds up lengths and stores no text, so the figure leaves out the cost of
// building one large string.
void BM_VrmlLinesThroughCallback(benchmark::State& state) {
  buildThirteenVertexGrid();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset each time so that the counter shows one text's bytes, with two added per line.
    bytes = 0;
    writeVrmlLines(shapeStore.mesh, shapeStore.profile.count,
                   [&bytes](std::string_view line) { bytes += line.size() + 2; });
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_VrmlLinesThroughCallback);

void BM_FormatCoordinate(benchmark::State& state) {
  double value = -123.45;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatCoordinate(value));
    // Changing the value gives the formatter different digits each time; it passes from negative
    // to positive after 334 steps.
    value += 0.37;
  }
}
BENCHMARK(BM_FormatCoordinate);

}  // namespace

BENCHMARK_MAIN();
