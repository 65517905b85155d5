// Shape-file bytes to mesh files: the same decoding as the worlds, then the mesh library.
#include "cli/export_mesh.h"

#include <cstdio>
#include <optional>

#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

// Turns the bytes of a shape file into a mesh file or into one line of measurements. Both entry
// points empty the warnings, decode the bytes and hand the profile to the mesh library, and they
// return early with a status and a reason when a step fails, so warnings are filled only on
// success. They share meshFormatOf, which gives nothing for Wrl, the one format that is not a
// mesh.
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

}  // namespace

MeshExportStatus appendMeshOutput(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                                  std::string_view name, MeshWorkspace& workspace, std::string& out,
                                  std::string& reason, std::vector<std::string>& warnings) {
  warnings.clear();
  const std::optional<MeshFormat> format = meshFormatOf(options);
  if (!format) {
    // Reached for Wrl, before any byte is decoded.
    reason = "not a mesh format";
    return MeshExportStatus::CheckFailed;
  }
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return MeshExportStatus::Refused;
  }
  const MeshExportStatus status =
      appendMeshFile(decoded.profile, *format, options.mesh, name, workspace, out, reason);
  // The report is read from the workspace that appendMeshFile has just used, so it has to be taken
  // before that workspace serves another shape.
  if (status == MeshExportStatus::Done) warnings = solidWarnings(workspace.build.report);
  return status;
}

// Touches line only after the measuring has succeeded, so a refused shape leaves the caller's text
// as it was.
MeshExportStatus meshInfoLine(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                              std::string_view displayName, MeshWorkspace& workspace,
                              std::string& line, std::string& reason,
                              std::vector<std::string>& warnings) {
  warnings.clear();
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return MeshExportStatus::Refused;
  }
  // Without --format, the mesh in doubles; with one, the mesh that format's file would hold.
  const std::optional<MeshFormat> format =
      options.formatGiven ? meshFormatOf(options) : std::nullopt;
  MeshMeasures m;
  SolidReport report;
  const MeshExportStatus status =
      measureMeshFile(decoded.profile, format, options.mesh, workspace, m, report, reason);
  if (status != MeshExportStatus::Done) return status;
  warnings = solidWarnings(report);
  char text[512];
  // The box sizes are printed in the order x, z, y, not x, y, z.
  std::snprintf(text, sizeof text,
                ": parts %zu, vertices %zu, triangles %zu, volume %.12g mm3, area %.12g mm2, "
                "box %.6g x %.6g x %.6g mm, segments %d, flats %.3g mm, foot %.6g mm, ",
                m.parts, m.vertices, m.triangles, m.volume, m.area, m.max.x - m.min.x,
                m.max.z - m.min.z, m.max.y - m.min.y, report.segments, report.flatDepth,
                report.footDiameter);
  // The name bypasses the fixed 512-byte buffer, so a long path is not cut short.
  line.assign(displayName);
  line += text;
  if (report.hasNeck) {
    std::snprintf(text, sizeof text, "neck %.6g mm, ", report.neckDiameter);
    line += text;
  } else {
    line += "neck none, ";
  }
  // A millilitre is 1000 cubic millimetres, so a volume of 250000 mm3 is printed as 250 ml.
  std::snprintf(text, sizeof text, "overhang %.3g deg, volume %.6g ml\n", report.overhangDegrees,
                m.volume / 1000.0);
  line += text;
  return MeshExportStatus::Done;
}

}  // namespace clayvane
