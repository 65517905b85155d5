// Speed of the mesh files: mesh, the full check and the bytes (no file write). A 13-vertex vase
// at 18 and 1024 segments, aspect square, as binary STL and glb (and OBJ at 18), and
// examples/SAMPLE.POT at the default options as binary STL, with straight and smooth curves.
// Then the goals, each with its figure and "met" or "NOT met", and a last line naming the
// missed ones. A missed goal is a figure, not a failure: the program fails only when a
// benchmark breaks or the sample cannot be read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "solid/solid_export.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"

#ifndef CLAYVANE_SOURCE_DIR
#error "CLAYVANE_SOURCE_DIR must name the source tree (it holds examples/SAMPLE.POT)"
#endif

namespace {

using namespace clayvane;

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

// The profile of examples/SAMPLE.POT, or nothing (with the reason printed) when it cannot be
// read or decoded.
std::optional<Profile> sampleProfile() {
  const std::string path = std::string(CLAYVANE_SOURCE_DIR) + "/examples/SAMPLE.POT";
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return std::nullopt;
  }
  const ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), decoded.error.c_str());
    return std::nullopt;
  }
  return decoded.profile;
}

void meshFile(benchmark::State& state, const Profile& profile, SolidFormat format,
              const SolidOptions& options) {
  SolidWorkspace workspace;
  std::string out;
  std::string reason;
  for (auto _ : state) {
    out.clear();
    if (appendSolidFile(profile, format, options, "vase", workspace, out, reason) !=
        SolidStatus::Done) {
      state.SkipWithError(reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["triangles"] = static_cast<double>(workspace.mesh.triangles.size());
  state.counters["segments"] = static_cast<double>(workspace.build.report.segments);
}

// The 13-vertex vase at state.range(0) segments, aspect square.
void vaseFile(benchmark::State& state, SolidFormat format) {
  SolidOptions options;
  options.segments = static_cast<int>(state.range(0));
  options.aspect = SolidAspect::Square;
  meshFile(state, thirteenVertexVase(), format, options);
}

void BM_BinaryStl(benchmark::State& state) {
  vaseFile(state, SolidFormat::Stl);
}
BENCHMARK(BM_BinaryStl)->Arg(18)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Glb(benchmark::State& state) {
  vaseFile(state, SolidFormat::Glb);
}
BENCHMARK(BM_Glb)->Arg(18)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_Obj(benchmark::State& state) {
  vaseFile(state, SolidFormat::Obj);
}
BENCHMARK(BM_Obj)->Arg(18)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration in microseconds for the goal lines, and the names of the
// runs that broke.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred)
        broken.insert(run.benchmark_name());
      else if (run.iterations > 0)
        microseconds[run.benchmark_name()] =
            run.real_accumulated_time * 1e6 / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> microseconds;
  std::set<std::string> broken;
};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Profile> sample = sampleProfile();
  if (!sample) return 1;
  SolidOptions defaults;
  SolidOptions smooth;
  smooth.smooth = true;
  benchmark::RegisterBenchmark("BM_SampleStl/default", [&sample,
                                                        &defaults](benchmark::State& state) {
    meshFile(state, *sample, SolidFormat::Stl, defaults);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_SampleStl/smooth", [&sample, &smooth](benchmark::State& state) {
    meshFile(state, *sample, SolidFormat::Stl, smooth);
  })->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& us = reporter.microseconds;
  const auto at = [&us](const char* name) -> std::optional<double> {
    const auto it = us.find(name);
    if (it == us.end() || it->second <= 0) return std::nullopt;
    return it->second;
  };
  const auto ratio = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
    if (!a || !b) return std::nullopt;
    return *a / *b;
  };
  const auto stl18 = at("BM_BinaryStl/18"), stl1024 = at("BM_BinaryStl/1024");
  const auto glb18 = at("BM_Glb/18"), glb1024 = at("BM_Glb/1024");
  const auto sample0 = at("BM_SampleStl/default"), sampleSmooth = at("BM_SampleStl/smooth");

  std::vector<std::string> missed;
  // A figure left out by --benchmark_filter is shown as not run and is no miss.
  const auto line = [&missed](const char* what, std::optional<double> value, double goal,
                              const char* unit) {
    if (!value) {
      std::printf("%-52s %10s     (goal <= %g %s: not run)\n", what, "-", goal, unit);
      return;
    }
    const bool ok = *value <= goal;
    if (!ok) missed.push_back(what);
    std::printf("%-52s %10.2f %-3s (goal <= %g %s: %s)\n", what, *value, unit, goal, unit,
                ok ? "met" : "NOT met");
  };
  std::printf("\n");
  line("binary STL, 13 vertices, 18 segments, square", stl18, 25, "us");
  line("glb, 13 vertices, 18 segments, square", glb18, 45, "us");
  line("binary STL, SAMPLE.POT, default options", sample0, 150, "us");
  line("binary STL, SAMPLE.POT, default options, smooth", sampleSmooth, 1000, "us");
  line("binary STL, 1024 / 18 segments", ratio(stl1024, stl18), 60, "x");
  line("glb, 1024 / 18 segments", ratio(glb1024, glb18), 60, "x");
  if (missed.empty()) {
    std::printf("missed goals: none\n");
  } else {
    std::printf("missed goals:");
    for (std::size_t i = 0; i < missed.size(); ++i)
      std::printf("%s %s", i == 0 ? "" : ";", missed[i].c_str());
    std::printf("\n");
  }
  for (const std::string& name : reporter.broken) std::fprintf(stderr, "%s broke\n", name.c_str());
  return reporter.broken.empty() ? 0 : 1;
}
