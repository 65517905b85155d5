// Every mesh file is sound as stored: read back by the test's own readers, welded by position
// and checked by the test's own checker (closed, manifold, outward, no slivers, no triangles
// that meet). Profiles whose parts overlap, whose features the file's numbers cannot keep apart,
// or whose size overflows them are refused and write nothing; random profiles near those cases
// are either refused for one of those reasons or sound.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cli/export_solid.h"
#include "cli/export_options.h"
#include "export_test_support.h"
#include "mesh_file_reader.h"
#include "shapefile/shape_codec.h"
#include "solid_soundness.h"

namespace clayvane::test {
namespace {

using MeshSoundTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

const char* const kTooClose = "points closer together than the file's numbers can keep apart";

ReadMesh readAs(const std::string& format, bool ascii, const std::string& bytes) {
  if (format == "obj") return readObj(bytes);
  if (format == "glb") return readGlb(bytes);
  return ascii ? readAsciiStl(bytes) : readBinaryStl(bytes);
}

StoredType storedTypeOf(const std::string& format) {
  return format == "obj" ? StoredType::Float64 : StoredType::Float32;
}

// A semicircle of radius 100 whose end, computed in floating point, stops 9.8e-15 short of the
// axis.
Points semicircle() {
  Points points;
  for (int i = 0; i <= 12; ++i)
    points.push_back({100 * std::sin(M_PI * i / 12), 200 - 100 * std::cos(M_PI * i / 12)});
  points[0].first = 9.8e-15;
  return points;
}

TEST_F(MeshSoundTest, FaultyProfilesAreRefusedWithTheirReasonAndWriteNothing) {
  const double step = std::ldexp(1.0, -17);  // one float step at 100
  struct Case {
    const char* file;
    Points points;
    std::vector<std::string> options;
    std::vector<std::string> formats;
    const char* reason;
  };
  const Case cases[] = {
      {"nested.pot",
       {{100, 0}, {0, 50}, {50, 0}},
       {},
       {"stl", "obj", "glb"},
       "parts 1 and 2 overlap"},
      {"capwall.pot",
       {{100, 0}, {0, 50}, {100, 10}},
       {},
       {"stl", "obj", "glb"},
       "parts 1 and 2 overlap"},
      {"stacked.pot",
       {{0, 0}, {80, 40}, {0, 100}, {60, 60}, {0, 30}},
       {},
       {"stl", "obj"},
       "parts 1 and 2 overlap"},
      {"pinch.pot",
       {{0, 0}, {100, 100}, {200, 50}, {100 + step, 100}, {0, 200}},
       {},
       {"stl", "glb"},
       kTooClose},
      {"beside.pot",
       {{0, 0}, {100, 100}, {200, 50}, {100 + 3 * step, 100.00001}, {0, 200}},
       {"--segments", "64"},
       {"stl", "glb"},
       kTooClose},
      {"semicircle.pot", semicircle(), {}, {"stl", "obj", "glb"}, kTooClose},
      {"huge.pot",
       {{100, 50}, {100, 150}},
       {"--scale", "1e35"},
       {"stl", "glb"},
       "the solid's volume or area would not fit the file's 32-bit floats"},
  };
  for (const Case& c : cases) {
    writeBytes(dir_ / c.file, encodeShapeFile(profileFrom(c.points)));
    for (const std::string& format : c.formats) {
      SCOPED_TRACE(std::string(c.file) + " " + format);
      std::vector<std::string> args = {"--format", format};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(c.file);
      const ToolRun run = runExportTool(dir_, args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string(c.file) + ": " + c.reason + "\n");
      args[0] = "--info";
      args.erase(args.begin() + 1);
      args.insert(args.begin() + 1, {"--format", format});
      EXPECT_EQ(runExportTool(dir_, args).exitCode, 1);
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().extension(), ".pot") << entry.path();
  // OBJ holds doubles, which keep the pinch's points apart.
  EXPECT_EQ(runExportTool(dir_, {"--format", "obj", "--quiet", "pinch.pot"}).exitCode, 0);
}

// The files of a table of solids, in every format, pass the test's own checker.
TEST_F(MeshSoundTest, EveryFileOfTheTablesIsSoundAsStored) {
  struct Case {
    Points points;
    std::vector<std::string> options;
    std::size_t touches;  // points where two parts meet on the axis
  };
  const Case cases[] = {
      {{{100, 50}, {100, 150}}, {}, 0},
      {{{0, 40}, {60, 80}, {90, 200}, {0, 260}}, {"--segments", "3"}, 0},
      {{{40, 300}, {70, 260}, {50, 180}, {95, 60}, {0, 30}}, {"--smooth"}, 0},
      {{{40, 300}, {70, 260}, {50, 180}, {95, 60}, {0, 30}}, {"--smooth", "--height", "60"}, 0},
      {{{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}}, {}, 1},
      {{{0, 0}, {50, 25}, {0, 50}, {50, 75}, {0, 100}}, {"--segments", "7"}, 1},
      {{{90, 30}, {60, 100}, {40, 200}, {50, 430}}, {"--scale", "0.25"}, 0},
      {{{60, 40}, {100, 200}, {50, 320}, {0, 345}}, {"--aspect", "square"}, 0},
  };
  for (const Case& c : cases) {
    writeBytes(dir_ / "s.pot", encodeShapeFile(profileFrom(c.points)));
    for (const auto& [format, ascii] : std::vector<std::pair<std::string, bool>>{
             {"stl", false}, {"stl", true}, {"obj", false}, {"glb", false}}) {
      SCOPED_TRACE(format + (ascii ? " ascii " : " ") + std::to_string(c.points.size()) + " " +
                   (c.options.empty() ? "" : c.options[0]));
      std::vector<std::string> args = {"--format", format, "--quiet",
                                       "--force",  "-o",   "s." + format};
      if (ascii) args.push_back("--ascii");
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("s.pot");
      const ToolRun run = runExportTool(dir_, args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const ReadMesh mesh = readAs(format, ascii, readFile(dir_ / ("s." + format)));
      ASSERT_TRUE(mesh.ok) << mesh.error;
      const SoundnessReport report =
          checkSoundness(mesh.triangles, storedTypeOf(format), c.touches);
      EXPECT_TRUE(report.sound) << report.problem;
      EXPECT_EQ(report.nonManifoldVertices, c.touches);
    }
  }
}

// Random profiles near the faults: points a few float steps apart, near-crossings, nested and
// touching parts. Each is refused for a reason of its own kind or makes a sound file.
TEST(MeshSoundRandomTest, ProfilesNearTheFaultsAreRefusedOrSound) {
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> coordinate(10, 300);
  std::uniform_int_distribution<int> steps(1, 10);
  SolidWorkspace workspace;
  int written = 0, refused = 0;
  for (int trial = 0; trial < 150; ++trial) {
    Points points;
    const int kind = trial % 3;
    const double x = coordinate(random), y = coordinate(random);
    const double step = std::ldexp(1.0, std::ilogb(x) - 23) * steps(random);
    if (kind == 0) {
      // A pinch: two vertices that are not neighbours a few float steps apart.
      points = {{0, y - 60}, {x, y}, {x + 40, y + 30}, {x + step, y}, {0, y + 60}};
    } else if (kind == 1) {
      // A segment passing a few float steps from a vertex.
      points = {{0, y - 80},      {x, y - 40},   {x, y + 40},
                {x + 30, y + 40}, {x + step, y}, {0, y + 60}};
    } else {
      // Two parts meeting on the axis, the second nested in the first, beside it or above it.
      const double r = coordinate(random) / 2;
      points = {{x, y}, {0, y + r}, {r, y + r * (trial % 2 == 0 ? -0.5 : 1.5)}};
    }
    const Profile profile = profileFrom(points);
    for (const char* name : {"stl", "glb", "obj"}) {
      ExportOptions options;
      options.format = std::string(name) == "stl"   ? ExportFormat::Stl
                       : std::string(name) == "glb" ? ExportFormat::Glb
                                                    : ExportFormat::Obj;
      options.mesh.segments = trial % 2 == 0 ? 18 : 5;
      std::string out, reason;
      std::vector<std::string> warnings;
      const SolidStatus outcome = appendSolidOutput(encodeShapeFile(profile), options, "r",
                                                   workspace, out, reason, warnings);
      SCOPED_TRACE("trial " + std::to_string(trial) + " " + name);
      if (outcome != SolidStatus::Done) {
        EXPECT_EQ(outcome, SolidStatus::Refused) << reason;
        EXPECT_TRUE(reason == kTooClose || reason.find(" overlap") != std::string::npos ||
                    reason.find("crosses or touches itself") != std::string::npos)
            << reason;
        ++refused;
        continue;
      }
      ++written;
      std::size_t touches = 0;
      for (const std::string& w : warnings) touches += w.rfind("parts touch", 0) == 0 ? 1 : 0;
      const ReadMesh mesh = readAs(name, false, out);
      ASSERT_TRUE(mesh.ok) << mesh.error;
      const SoundnessReport report = checkSoundness(mesh.triangles, storedTypeOf(name), touches);
      EXPECT_TRUE(report.sound) << report.problem;
    }
  }
  // Both ways out were taken.
  EXPECT_GT(written, 50);
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace clayvane::test
