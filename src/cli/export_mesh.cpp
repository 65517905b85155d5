// Shape-file bytes to mesh files: the same decoding as the worlds, then the mesh library.
#include "cli/export_mesh.h"

#include <cstdio>
#include <optional>

#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

std::optional<MeshFormat> meshFormatOf(const ExportOptions& options) {
  switch (options.format) {
    case ExportFormat::Stl:
      return options.ascii ? MeshFormat::StlAscii : MeshFormat::Stl;
    case ExportFormat::Obj:
      return MeshFormat::Obj;
    case ExportFormat::Glb:
      return MeshFormat::Glb;
    case ExportFormat::Wrl:
      break;
  }
  return std::nullopt;
}

MeshOutcome outcomeOf(MeshExportStatus status) {
  switch (status) {
    case MeshExportStatus::Done:
      return MeshOutcome::Done;
    case MeshExportStatus::Refused:
      return MeshOutcome::Refused;
    case MeshExportStatus::CheckFailed:
      break;
  }
  return MeshOutcome::CheckFailed;
}

MeshExportOptions meshOptionsOf(const ExportOptions& options) {
  return MeshExportOptions{options.segments, options.scale};
}

}  // namespace

MeshOutcome appendMeshOutput(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                             std::string_view name, MeshWorkspace& workspace, std::string& out,
                             std::string& reason) {
  const std::optional<MeshFormat> format = meshFormatOf(options);
  if (!format) {
    reason = "not a mesh format";
    return MeshOutcome::CheckFailed;
  }
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return MeshOutcome::Refused;
  }
  return outcomeOf(appendMeshFile(decoded.profile, *format, meshOptionsOf(options), name, workspace,
                                  out, reason));
}

MeshOutcome meshInfoLine(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                         std::string_view displayName, MeshWorkspace& workspace, std::string& line,
                         std::string& reason) {
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return MeshOutcome::Refused;
  }
  // Without --format, the mesh in doubles; with one, the mesh that format's file would hold.
  const std::optional<MeshFormat> format =
      options.formatGiven ? meshFormatOf(options) : std::nullopt;
  MeshMeasures m;
  const MeshExportStatus status =
      measureMeshFile(decoded.profile, format, meshOptionsOf(options), workspace, m, reason);
  if (status != MeshExportStatus::Done) return outcomeOf(status);
  char text[320];
  std::snprintf(text, sizeof text,
                ": parts %zu, vertices %zu, triangles %zu, volume %.12g mm3, area %.12g mm2, "
                "box %.6g x %.6g x %.6g mm\n",
                m.parts, m.vertices, m.triangles, m.volume, m.area, m.max.x - m.min.x,
                m.max.z - m.min.z, m.max.y - m.min.y);
  line.assign(displayName);
  line += text;
  return MeshOutcome::Done;
}

}  // namespace clayvane
