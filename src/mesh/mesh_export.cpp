// The one way from a profile to a mesh file: the check runs before every write.
#include "mesh/mesh_export.h"

#include "mesh/glb_writer.h"
#include "mesh/obj_writer.h"
#include "mesh/stl_writer.h"

namespace clayvane {

double millimetresPerUnit(std::optional<MeshFormat> format) {
  return format == MeshFormat::Glb ? 1000.0 : 1.0;
}

MeshBuildOptions meshBuildOptions(std::optional<MeshFormat> format,
                                  const MeshExportOptions& options) {
  MeshBuildOptions build;
  build.segments = options.segments;
  build.scale = options.scale / millimetresPerUnit(format);
  const bool singles =
      format == MeshFormat::Stl || format == MeshFormat::StlAscii || format == MeshFormat::Glb;
  build.precision = singles ? MeshPrecision::Float32 : MeshPrecision::Float64;
  return build;
}

MeshExportStatus buildCheckedMesh(const Profile& profile, const MeshBuildOptions& options,
                                  MeshWorkspace& workspace, std::string& reason) {
  if (!buildMesh(profile, options, workspace.build, workspace.mesh, reason))
    return MeshExportStatus::Refused;
  if (!checkMesh(workspace.mesh, workspace.check, reason)) {
    reason = "internal error, the mesh is not a closed solid: " + reason;
    return MeshExportStatus::CheckFailed;
  }
  return MeshExportStatus::Done;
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
      if (!appendGlb(workspace.mesh, name, out, reason)) return MeshExportStatus::CheckFailed;
      break;
  }
  return MeshExportStatus::Done;
}

MeshExportStatus measureMeshFile(const Profile& profile, std::optional<MeshFormat> format,
                                 const MeshExportOptions& options, MeshWorkspace& workspace,
                                 MeshMeasures& measures, std::string& reason) {
  const MeshExportStatus status =
      buildCheckedMesh(profile, meshBuildOptions(format, options), workspace, reason);
  if (status != MeshExportStatus::Done) return status;
  measures = measureMesh(workspace.mesh);
  const double unit = millimetresPerUnit(format);
  measures.volume *= unit * unit * unit;
  measures.area *= unit * unit;
  for (MeshVertex* corner : {&measures.min, &measures.max})
    *corner = {corner->x * unit, corner->y * unit, corner->z * unit};
  return MeshExportStatus::Done;
}

}  // namespace clayvane
