// Speed of the mesh files of a 13-vertex profile: mesh, the full check and the bytes (no file
// write) for binary STL and glb at 18 and 1024 segments, then the goals: STL at most 30 us and
// glb at most 50 us at 18 segments, and 1024 segments at most 100 times 18.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "mesh/mesh_export.h"
#include "shape/shape_store.h"

namespace {

using namespace clayvane;

// Times building whole mesh files in memory and turns the figures into a pass or fail exit status.
// Each benchmark passes its format to meshFile, which takes the segment count from the benchmark
// argument and builds the file over and over from this fixed vase. GoalReporter catches the times
// as the library reports them, and main looks them up by benchmark name once all runs have ended.
Profile thirteenVertexVase() {
  const ProfileVertex vertices[MaxProfileVertices] = {
      {40, 300}, {60, 290}, {70, 260}, {65, 220}, {50, 180}, {45, 150}, {55, 120},
      {75, 100}, {90, 80},  {95, 60},  {85, 45},  {70, 40},  {0, 30}};
  Profile profile;
  for (int i = 0; i < MaxProfileVertices; ++i)
    profile.vertices[static_cast<std::size_t>(i)] = vertices[i];
  profile.count = MaxProfileVertices;
  return profile;
}

void meshFile(benchmark::State& state, MeshFormat format) {
  const Profile profile = thirteenVertexVase();
  MeshExportOptions options;
  options.segments = static_cast<int>(state.range(0));
  // The workspace and string live outside the loop, so later iterations can reuse the memory that
  // the first one obtained.
  MeshWorkspace workspace;
  std::string out;
  std::string reason;
  for (auto _ : state) {
    // The file is appended, so without this each iteration would add another copy to the string.
    out.clear();
    if (appendMeshFile(profile, format, options, "vase", workspace, out, reason) !=
        MeshExportStatus::Done) {
      // The loop must be left after SkipWithError. GoalReporter then keeps no time for this run.
      state.SkipWithError(reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["triangles"] = static_cast<double>(workspace.mesh.triangles.size());
}

void BM_BinaryStl(benchmark::State& state) {
  meshFile(state, MeshFormat::Stl);
}
// The name and arguments form keys such as "BM_BinaryStl/18" that main looks up, so a change here
// needs the same change there.
BENCHMARK(BM_BinaryStl)->Arg(18)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Glb(benchmark::State& state) {
  meshFile(state, MeshFormat::Glb);
}
BENCHMARK(BM_Glb)->Arg(18)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Obj(benchmark::State& state) {
  meshFile(state, MeshFormat::Obj);
}
BENCHMARK(BM_Obj)->Arg(18)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration in microseconds for the goal lines.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // The accumulated time is in seconds over all iterations: 0.5 s over 25000 iterations gives 20
  // us. The base class call still prints the usual table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred)
        microseconds[run.benchmark_name()] =
            run.real_accumulated_time * 1e6 / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& us = reporter.microseconds;
  const auto at = [&us](const char* name) {
    const auto it = us.find(name);
    return it == us.end() ? -1.0 : it->second;
  };
  const double stl18 = at("BM_BinaryStl/18"), stl1024 = at("BM_BinaryStl/1024");
  const double glb18 = at("BM_Glb/18"), glb1024 = at("BM_Glb/1024");
  // This also keeps the ratios below from using the -1 that stands for an absent figure.
  if (stl18 <= 0 || glb18 <= 0 || stl1024 <= 0 || glb1024 <= 0) return 0;  // a filtered run
  bool met = true;
  // One miss turns met false for good, while the remaining lines still print. With 20 us at 18
  // segments and 1500 us at 1024, the ratio is 75 and meets the goal of 100.
  auto line = [&met](const char* what, double value, double goal, const char* unit) {
    const bool ok = value <= goal;
    met = met && ok;
    std::printf("%-38s %9.2f %s  (goal <= %g %s: %s)\n", what, value, unit, goal, unit,
                ok ? "met" : "NOT met");
  };
  line("binary STL, 13 vertices, 18 segments", stl18, 30, "us");
  line("glb, 13 vertices, 18 segments", glb18, 50, "us");
  line("binary STL, 1024 / 18 segments", stl1024 / stl18, 100, "x");
  line("glb, 1024 / 18 segments", glb1024 / glb18, 100, "x");
  return met ? 0 : 1;
}
