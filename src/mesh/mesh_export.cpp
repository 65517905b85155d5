// The one way from a profile to a mesh file: the check runs before every write.
#include "mesh/mesh_export.h"

#include <cstdio>

#include "mesh/glb_writer.h"
#include "mesh/obj_writer.h"
#include "mesh/stl_writer.h"

namespace clayvane {

// Turns export options into build options, builds the mesh, checks it, and only then appends it to
// the caller's text or measures it. Writing and measuring share buildCheckedMesh, so for equal
// format and options the measures describe the very mesh a write would store. The build works in
// file units, metres for Glb and millimetres otherwise, and the factor here converts between the
// two. The caller's workspace carries the mesh and the solid's report from step to step, and each
// build replaces them.
double millimetresPerUnit(std::optional<MeshFormat> format) {
  return format == MeshFormat::Glb ? 1000.0 : 1.0;
}

// An empty format equals none of the enumerators, so it gets millimetres, doubles and no normals.
MeshBuildOptions meshBuildOptions(std::optional<MeshFormat> format,
                                  const MeshExportOptions& options) {
  MeshBuildOptions build;
  const double unit = millimetresPerUnit(format);
  build.segments = options.segments;
  build.unit = unit;
  build.sizing = options.sizing;
  if (options.sizing == MeshSizing::Scale) {
    // File units per profile unit: a size of 2 for Glb gives 2 / 1000 = 0.002, while scaleMm keeps
    // the 2.
    build.scale = options.size / unit;
    build.scaleMm = options.size;
  } else {
    build.size = options.size;
  }
  build.rowAspect = options.aspect == MeshAspect::Screen ? kScreenPixelAspect : 1.0;
  build.tolerance = options.tolerance;
  build.smooth = options.smooth;
  build.normals = format == MeshFormat::Obj || format == MeshFormat::Glb;
  const bool singles =
      format == MeshFormat::Stl || format == MeshFormat::StlAscii || format == MeshFormat::Glb;
  // The build must round as the writer will; otherwise points distinct here could become one in
  // the file, after the check had passed.
  build.precision = singles ? MeshPrecision::Float32 : MeshPrecision::Float64;
  return build;
}

MeshExportStatus buildCheckedMesh(const Profile& profile, const MeshBuildOptions& options,
                                  MeshWorkspace& workspace, std::string& reason) {
  if (!buildMesh(profile, options, workspace.build, workspace.mesh, reason))
    return MeshExportStatus::Refused;
  // TooFine comes from the profile and counts as a refusal; Broken means the builder went wrong.
  // Both empty the mesh, so a failed result cannot be written by mistake.
  switch (checkMesh(workspace.mesh, options.precision, workspace.check, reason)) {
    case MeshCheckResult::Sound:
      return MeshExportStatus::Done;
    case MeshCheckResult::TooFine:
      workspace.mesh.clear();
      reason = "points closer together than the file's numbers can keep apart";
      return MeshExportStatus::Refused;
    case MeshCheckResult::Broken:
      break;
  }
  workspace.mesh.clear();
  // Keeps the check's own finding at the end of the message, whereas TooFine replaces it.
  reason = "internal error, the mesh is not a closed solid: " + reason;
  return MeshExportStatus::CheckFailed;
}

MeshExportStatus appendMeshFile(const Profile& profile, MeshFormat format,
                                const MeshExportOptions& options, std::string_view name,
                                MeshWorkspace& workspace, std::string& out, std::string& reason) {
  const MeshExportStatus status =
      buildCheckedMesh(profile, meshBuildOptions(format, options), workspace, reason);
  if (status != MeshExportStatus::Done) return status;
  switch (format) {
    case MeshFormat::Stl:
      appendBinaryStl(workspace.mesh, out);
      break;
    case MeshFormat::StlAscii:
      appendAsciiStl(workspace.mesh, name, out);
      break;
    case MeshFormat::Obj:
      appendObj(workspace.mesh, name, out);
      break;
    case MeshFormat::Glb:
      // A container failure shares the status CheckFailed; only reason tells the two apart.
      if (!appendGlb(workspace.mesh, name, out, reason)) return MeshExportStatus::CheckFailed;
      break;
  }
  return MeshExportStatus::Done;
}

MeshExportStatus measureMeshFile(const Profile& profile, std::optional<MeshFormat> format,
                                 const MeshExportOptions& options, MeshWorkspace& workspace,
                                 MeshMeasures& measures, SolidReport& report, std::string& reason) {
  const MeshExportStatus status =
      buildCheckedMesh(profile, meshBuildOptions(format, options), workspace, reason);
  if (status != MeshExportStatus::Done) return status;
  // Reached only on success, so after a failure measures and report keep the caller's old values.
  report = workspace.build.report;
  measures = measureMesh(workspace.mesh);
  const double unit = millimetresPerUnit(format);
  // Volume takes the cube of the factor and area its square: 0.000002 cubic metres times 1000
  // cubed is 2000 cubic millimetres.
  measures.volume *= unit * unit * unit;
  measures.area *= unit * unit;
  for (MeshVertex* corner : {&measures.min, &measures.max})
    *corner = {corner->x * unit, corner->y * unit, corner->z * unit};
  return MeshExportStatus::Done;
}

std::vector<std::string> solidWarnings(const SolidReport& report) {
  std::vector<std::string> warnings;
  char text[200];
  if (report.footDiameter == 0.0)
    warnings.emplace_back("stands on a point or an edge: a printer cannot start it");
  for (const double height : report.touchHeights) {
    // snprintf cuts text at the buffer's size, and emplace_back copies it, so one buffer serves
    // every warning.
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
