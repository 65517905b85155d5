// Profiles that make no closed solid, or whose numbers do not fit the file, are refused with
// their reason and no mesh.
#include "solid/solid_export.h"
#include "solid_test_support.h"

namespace clayvane::test {
namespace {

struct RefusalCase {
  const char* name;
  Points points;
  SolidBuildOptions options;
  const char* reason;
};

const RefusalCase kRefusals[] = {
    {"one vertex", {{50, 50}}, doubles(), "the profile has fewer than 2 distinct points"},
    {"one point repeated",
     {{50, 50}, {50, 50}, {50, 50}},
     doubles(),
     "the profile has fewer than 2 distinct points"},
    {"collapsed in floats",
     {{50, 50}, {50.000001, 50}},
     singles(),
     "the profile has fewer than 2 distinct points"},
    {"all on the axis",
     {{0, 50}, {0, 150}, {0, 200}},
     doubles(),
     "no point of the profile lies off the axis"},
    {"left of the axis",
     {{50, 50}, {-5, 100}, {50, 150}},
     doubles(),
     "vertex 2 lies left of the axis (x = -5)"},
    {"flat disc",
     {{0, 100}, {80, 100}},
     doubles(),
     "the first part of the solid is flat: its outline has no area"},
    {"flat ring",
     {{20, 100}, {80, 100}},
     doubles(),
     "the first part of the solid is flat: its outline has no area"},
    {"flat second part",
     {{0, 20}, {50, 60}, {0, 100}, {40, 100}},
     doubles(),
     "the second part of the solid is flat: its outline has no area"},
    {"crossing segments",
     {{0, 0}, {80, 100}, {80, 40}, {20, 120}, {0, 130}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    {"segment touching a vertex",
     {{0, 0}, {80, 80}, {90, 120}, {40, 40}, {0, 140}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    {"turning straight back",
     {{0, 0}, {80, 80}, {40, 40}, {90, 10}, {0, 10}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    {"chain crossing its cap",
     {{80, 100}, {40, 60}, {40, 140}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    {"both ends at one axis point",
     {{0, 100}, {50, 50}, {50, 150}, {0, 100}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    {"cap centre on the pole",
     {{50, 100}, {60, 50}, {0, 100}},
     doubles(),
     "the outline of the first part crosses or touches itself"},
    // Found by the fuzzer: parts that meet off the axis share a ring, which the file would
    // weld into one.
    {"parts meeting at a ring",
     {{164, 4}, {141, 201}, {178, 0}, {0, 0}, {0, 10}, {164, 4}, {141, 80}},
     singles(18),
     "parts 1 and 2 overlap"},
    {"cones inside each other", {{100, 0}, {0, 50}, {50, 0}}, doubles(), "parts 1 and 2 overlap"},
    {"too large for floats",
     {{100, 50}, {100, 150}},
     singles(18, 1e37),
     "vertex 1 does not fit the file's 32-bit floats after scaling"},
    {"too small for floats",
     {{100, 50}, {100, 150}},
     singles(18, 1e-40),
     "vertex 1 does not fit the file's 32-bit floats after scaling"},
    // Found by the fuzzer: a ring of 1e-30 joined to one of 1e30 makes triangles
    // whose area rounds to zero in either kind of number.
    {"sizes too far apart for floats",
     {{1.5e-30, 0}, {1e30, 1000}},
     singles(11),
     "the solid's volume or area would not fit the file's 32-bit floats"},
    {"sizes too far apart for doubles",
     {{1.5e-30, 0}, {1e30, 1000}},
     doubles(11),
     "points closer together than the file's numbers can keep apart"},
    // A volume that a float cannot hold, and one whose squared units in the last place vanish.
    {"volume too large for floats",
     {{100, 50}, {100, 150}},
     singles(18, 1e35),
     "the solid's volume or area would not fit the file's 32-bit floats"},
    {"area too small for floats",
     {{100, 50}, {100, 150}},
     singles(18, 1e-30),
     "the solid's volume or area would not fit the file's 32-bit floats"},
    {"too large for doubles",
     {{100, 50}, {100, 150}},
     doubles(18, 1e99),
     "vertex 1 does not fit the range 1e-100 to 1e100 after scaling"},
};

TEST(SolidRefusal, EachRefusalNamesItsReasonAndLeavesNoMesh) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    SolidWorkspace workspace;
    std::string reason;
    EXPECT_EQ(buildCheckedSolid(profileFrom(c.points), c.options, workspace, reason),
              SolidStatus::Refused);
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(workspace.mesh.triangles.empty());
    // Drawn the other way round, the same profile is refused for the same kind of reason.
    std::string reverseReason;
    EXPECT_EQ(
        buildCheckedSolid(profileFrom(reversed(c.points)), c.options, workspace, reverseReason),
        SolidStatus::Refused);
  }
}

// The same profiles at a size that fits are fine: the refusals above are about the numbers.
TEST(SolidRefusal, SizesThatFitAreAccepted) {
  SolidWorkspace workspace;
  std::string reason;
  EXPECT_EQ(
      buildCheckedSolid(profileFrom({{100, 50}, {100, 150}}), singles(18, 1e9), workspace, reason),
      SolidStatus::Done)
      << reason;
  EXPECT_EQ(buildCheckedSolid(profileFrom({{100, 50}, {100, 150}}), singles(18, 1e-13), workspace,
                              reason),
            SolidStatus::Done)
      << reason;
  EXPECT_EQ(
      buildCheckedSolid(profileFrom({{100, 50}, {100, 150}}), doubles(18, 1e37), workspace, reason),
      SolidStatus::Done)
      << reason;
}

TEST(SolidRefusal, OptionsOutOfRangeAreRefused) {
  SolidWorkspace workspace;
  std::string reason;
  for (const SolidBuildOptions& options :
       {doubles(2), doubles(1025), doubles(18, 0.0), doubles(18, -1.0)}) {
    EXPECT_EQ(buildCheckedSolid(profileFrom({{100, 50}, {100, 150}}), options, workspace, reason),
              SolidStatus::Refused);
  }
}

}  // namespace
}  // namespace clayvane::test
