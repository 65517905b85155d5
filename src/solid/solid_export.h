// From a profile to the bytes of a mesh file: build, check, write. One entry for every host
// (the command line, a web page): it takes a profile and options and gives bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solid/solid.h"
#include "solid/solid_builder.h"
#include "solid/solid_check.h"
#include "solid/solid_measure.h"
#include "shape/shape_store.h"

namespace clayvane {

enum class SolidFormat {
  Stl,       // binary STL, millimetres, Z up
  StlAscii,  // ASCII STL, millimetres, Z up
  Obj,       // OBJ, millimetres, Y up
  Glb,       // glTF 2.0 binary, metres, Y up
};

struct SolidOptions {
  int segments = 0;  // sectors around the axis, kMin- to kMaxSolidSegments; 0: the fewest the
                     // tolerance allows
  SolidAspect aspect = SolidAspect::Screen;
  SolidSizing sizing = SolidSizing::Scale;
  double size = 1.0;
  double tolerance = kDefaultToleranceMm;  // deepest flat, farthest a smooth curve strays (mm)
  bool smooth = false;  // smooth curves through the drawn vertices instead of straight lines
};

// The build options of format's mesh: its precision and unit. Without a format, the mesh in
// doubles and millimetres.
SolidBuildOptions solidBuildOptions(std::optional<SolidFormat> format,
                                  const SolidOptions& options);

// Millimetres per unit of the mesh of format (1000 for glb's metres).
double millimetresPerUnit(std::optional<SolidFormat> format);

enum class SolidStatus {
  Done,
  Refused,      // the profile makes no closed solid, or does not fit the file's numbers
  CheckFailed,  // the mesh failed its check: a fault of the builder, never written
};

// Everything a mesh needs between calls, so that a batch allocates once. After a build,
// build.report describes the solid.
struct SolidWorkspace {
  SolidBuildWorkspace build;
  SolidCheckWorkspace check;
  Solid mesh;
};

// The warnings a solid deserves before it is printed, each a sentence without the file's name:
// "stands on a point or an edge: a printer cannot start it", and the like.
std::vector<std::string> solidWarnings(const SolidReport& report);

// Builds and checks the mesh of profile in workspace.mesh.
SolidStatus buildCheckedSolid(const Profile& profile, const SolidBuildOptions& options,
                                  SolidWorkspace& workspace, std::string& reason);

// Appends the whole file of format for profile to out; name is the object's name in the file.
// out is unchanged unless Done.
SolidStatus appendSolidFile(const Profile& profile, SolidFormat format,
                                const SolidOptions& options, std::string_view name,
                                SolidWorkspace& workspace, std::string& out, std::string& reason);

// Measures of the mesh that format would hold (in doubles without a format), in millimetres.
// With report, the builder's report of that mesh.
SolidStatus measureSolidFile(const Profile& profile, std::optional<SolidFormat> format,
                                 const SolidOptions& options, SolidWorkspace& workspace,
                                 SolidMeasures& measures, SolidReport& report, std::string& reason);

}  // namespace clayvane
