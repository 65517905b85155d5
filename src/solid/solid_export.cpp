// The one way from a profile to a mesh file: the check runs before every write.
#include "solid/solid_export.h"

#include <cstdio>

#include "solid/glb_writer.h"
#include "solid/obj_writer.h"
#include "solid/stl_writer.h"

namespace clayvane {

// File units differ by format: glTF measures in metres, so one GLB unit is 1000 mm. An empty
// format equals none of the enumerators and so counts in millimetres.
double millimetresPerUnit(std::optional<SolidFormat> format) {
  return format == SolidFormat::Glb ? 1000.0 : 1.0;
}

SolidBuildOptions solidBuildOptions(std::optional<SolidFormat> format,
                                  const SolidOptions& options) {
  SolidBuildOptions build;
  const double unit = millimetresPerUnit(format);
  build.segments = options.segments;
  build.unit = unit;
  build.sizing = options.sizing;
  // By scale, the size is millimetres per pixel and is kept twice: in file units for the mesh and
  // undivided in scaleMm. With 0.5 mm per pixel, GLB gets scale 0.0005 and scaleMm 0.5. A height
  // or width stays in millimetres, and scale keeps its default, which buildSolid does not check
  // then.
  if (options.sizing == SolidSizing::Scale) {
    build.scale = options.size / unit;
    build.scaleMm = options.size;
  } else {
    build.size = options.size;
  }
  build.rowAspect = options.aspect == SolidAspect::Screen ? kScreenPixelAspect : 1.0;
  build.tolerance = options.tolerance;
  build.smooth = options.smooth;
  build.normals = format == SolidFormat::Obj || format == SolidFormat::Glb;
  // This choice drives both the rounding of the vertices and the sliver limit of the check, so it
  // has to match the numbers the file holds. Without a format the mesh is built in doubles and
  // without normals.
  const bool singles =
      format == SolidFormat::Stl || format == SolidFormat::StlAscii || format == SolidFormat::Glb;
  build.precision = singles ? SolidPrecision::Float32 : SolidPrecision::Float64;
  return build;
}

// Builds, then checks at the same precision. Every status but Done leaves the mesh empty and
// reason set.
SolidStatus buildCheckedSolid(const Profile& profile, const SolidBuildOptions& options,
                                  SolidWorkspace& workspace, std::string& reason) {
  if (!buildSolid(profile, options, workspace.build, workspace.mesh, reason))
    return SolidStatus::Refused;
  switch (checkSolid(workspace.mesh, options.precision, workspace.check, reason)) {
    case SolidCheckResult::Sound:
      return SolidStatus::Done;
    case SolidCheckResult::TooFine:
      workspace.mesh.clear();
      // Replaces the checker's text, which names a triangle index, with one about the profile. A
      // broken mesh is the builder's fault instead, so there the checker's text is kept behind a
      // prefix.
      reason = "points closer together than the file's numbers can keep apart";
      return SolidStatus::Refused;
    case SolidCheckResult::Broken:
      break;
  }
  workspace.mesh.clear();
  reason = "internal error, the mesh is not a closed solid: " + reason;
  return SolidStatus::CheckFailed;
}

SolidStatus appendSolidFile(const Profile& profile, SolidFormat format,
                                const SolidOptions& options, std::string_view name,
                                SolidWorkspace& workspace, std::string& out, std::string& reason) {
  // Returning here leaves out untouched, since the writers run only on a mesh that passed.
  const SolidStatus status =
      buildCheckedSolid(profile, solidBuildOptions(format, options), workspace, reason);
  if (status != SolidStatus::Done) return status;
  switch (format) {
    case SolidFormat::Stl:
      appendBinaryStl(workspace.mesh, out);
      break;
    case SolidFormat::StlAscii:
      appendAsciiStl(workspace.mesh, name, out);
      break;
    case SolidFormat::Obj:
      appendObj(workspace.mesh, name, out);
      break;
    case SolidFormat::Glb:
      if (!appendGlb(workspace.mesh, name, out, reason)) return SolidStatus::CheckFailed;
      break;
  }
  return SolidStatus::Done;
}

SolidStatus measureSolidFile(const Profile& profile, std::optional<SolidFormat> format,
                                 const SolidOptions& options, SolidWorkspace& workspace,
                                 SolidMeasures& measures, SolidReport& report, std::string& reason) {
  const SolidStatus status =
      buildCheckedSolid(profile, solidBuildOptions(format, options), workspace, reason);
  if (status != SolidStatus::Done) return status;
  // The report is in millimetres already, while the measures come in file units and need
  // converting.
  report = workspace.build.report;
  measures = measureSolid(workspace.mesh);
  const double unit = millimetresPerUnit(format);
  // Lengths scale by unit, areas by its square, volumes by its cube: a GLB volume of 0.000001
  // becomes 1000 cubic millimetres.
  measures.volume *= unit * unit * unit;
  measures.area *= unit * unit;
  for (SolidVertex* corner : {&measures.min, &measures.max})
    *corner = {corner->x * unit, corner->y * unit, corner->z * unit};
  return SolidStatus::Done;
}

std::vector<std::string> solidWarnings(const SolidReport& report) {
  std::vector<std::string> warnings;
  char text[200];
  // An exact comparison works because 0 is the report's mark for no flat face at height 0.
  if (report.footDiameter == 0.0)
    warnings.emplace_back("stands on a point or an edge: a printer cannot start it");
  for (const double height : report.touchHeights) {
    std::snprintf(text, sizeof text,
                  "parts touch at one point, at height %.6g mm: they print as separate pieces",
                  height);
    warnings.emplace_back(text);
  }
  if (!report.toleranceMet) {
    std::snprintf(text, sizeof text,
                  "flats %.3g mm deep at %d segments, more than the tolerance of %.6g mm",
                  report.flatDepth, report.segments, report.tolerance);
    warnings.emplace_back(text);
  }
  return warnings;
}

}  // namespace clayvane
