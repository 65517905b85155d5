// How a solid would print, in --info and in the warnings: the foot it stands on, its narrowest
// neck, its steepest overhang and its volume, for a flat foot, a pointed foot, a foot on a ring
// edge and a waist on the axis, against values worked out here.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "revolution_reference.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using MeshInfoTest = TempDirTest;
using Points = std::vector<std::pair<double, double>>;

constexpr double kRowAspect = 48.0 / 35.0;

// The angle from vertical, in degrees, of a face rising dh while it runs dr out or in.
double fromVertical(double dr, double dh) {
  return std::atan(dr / dh) * 180.0 / M_PI;
}

std::string fields(double foot, const char* neck, double overhang) {
  char text[160];
  std::snprintf(text, sizeof text, ", foot %.6g mm, %s, overhang %.3g deg, volume ", foot, neck,
                overhang);
  return text;
}

struct InfoCase {
  const char* file;
  Points points;
  std::string expected;  // from ", foot" to ", volume "
  std::string warning;   // after "FILE: ", or empty
};

TEST_F(MeshInfoTest, FootNeckOverhangVolumeAndWarnings) {
  const std::string standsOnAPoint = "stands on a point or an edge: a printer cannot start it";
  char touch[120];
  std::snprintf(touch, sizeof touch,
                "parts touch at one point, at height %.6g mm: they print as separate pieces",
                90 * kRowAspect);
  const InfoCase cases[] = {
      // Flaring from a flat foot of radius 60: the wall faces down.
      {"flat.pot",
       {{100, 100}, {60, 200}, {0, 200}},
       fields(120, "neck none", fromVertical(40, 100 * kRowAspect)),
       ""},
      // On the axis: the lowest face runs out from a point.
      {"point.pot",
       {{60, 40}, {100, 200}, {50, 320}, {0, 345}},
       fields(0, "neck none", fromVertical(50, 25 * kRowAspect)),
       standsOnAPoint},
      // On a ring edge, with a raised flat underside: a horizontal overhang.
      {"edge.pot",
       {{60, 40}, {100, 300}, {50, 250}, {0, 250}},
       fields(0, "neck none", 90),
       standsOnAPoint},
      // Two parts meeting on the axis: the upper one's underside overhangs most; the neck is
      // the point where they meet.
      {"waist.pot",
       {{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}},
       fields(80, "neck 0 mm", fromVertical(80, 40 * kRowAspect)),
       touch},
      // A neck between two bulges, standing on a flat foot: the upper bulge's underside
      // overhangs more than the foot's flare.
      {"neck.pot",
       {{60, 40}, {90, 100}, {45, 160}, {80, 250}, {70, 300}},
       fields(140, "neck 90 mm", fromVertical(45, 60 * kRowAspect)),
       ""},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(dir_ / c.file, encodeShapeFile(profileFrom(c.points)));
    const ToolRun run = runExportTool(dir_, {"--info", "--segments", "18", c.file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out << "\n" << c.expected;
    EXPECT_EQ(run.err, c.warning.empty() ? "" : std::string(c.file) + ": " + c.warning + "\n");
    // The volume in millilitres is the solid's, computed from the profile.
    const std::size_t at = run.out.find(", volume ", run.out.find(", foot "));
    ASSERT_NE(at, std::string::npos);
    const double ml = std::strtod(run.out.c_str() + at + 9, nullptr);
    const double volume = referenceSolid(c.points, 18, 1.0, kRowAspect).volume / 1000.0;
    EXPECT_NEAR(ml, volume, 1e-5 * volume);
    EXPECT_EQ(run.out.substr(run.out.size() - 4), " ml\n");

    // Writing a file warns the same, and --quiet says nothing.
    const ToolRun written = runExportTool(dir_, {"--format", "stl", "--force", c.file});
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.err, run.err);
    const ToolRun quiet = runExportTool(dir_, {"--format", "obj", "--quiet", c.file});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
  }
}

}  // namespace
}  // namespace clayvane::test
