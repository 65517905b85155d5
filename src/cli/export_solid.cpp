// Shape-file bytes to mesh files: the same decoding as the worlds, then the mesh library.
#include "cli/export_solid.h"

#include <cstdio>
#include <optional>

#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

// Decodes a shape file's bytes into a profile and hands it to the mesh library, either to append a
// mesh file or to measure the mesh for one line of text. Both entry points empty warnings first,
// return Refused when decoding fails, and otherwise pass on the library's own status. The format
// helper gives nullopt for Wrl, which the file path rejects and the measuring path takes as no
// format at all.
std::optional<SolidFormat> solidFormatOf(const ExportOptions& options) {
  switch (options.format) {
    case ExportFormat::Stl:
      return options.ascii ? SolidFormat::StlAscii : SolidFormat::Stl;
    case ExportFormat::Obj:
      return SolidFormat::Obj;
    case ExportFormat::Glb:
      return SolidFormat::Glb;
    case ExportFormat::Wrl:
      break;
  }
  return std::nullopt;
}

}  // namespace

SolidStatus appendSolidOutput(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                                  std::string_view name, SolidWorkspace& workspace, std::string& out,
                                  std::string& reason, std::vector<std::string>& warnings) {
  // Done before any return, so a vector reused across files cannot show the previous file's
  // warnings after a failure.
  warnings.clear();
  const std::optional<SolidFormat> format = solidFormatOf(options);
  if (!format) {
    reason = "not a mesh format";
    return SolidStatus::CheckFailed;
  }
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return SolidStatus::Refused;
  }
  const SolidStatus status =
      appendSolidFile(decoded.profile, *format, options.mesh, name, workspace, out, reason);
  // The report lives in the caller's workspace, so it is read here, before another call can reuse
  // that workspace.
  if (status == SolidStatus::Done) warnings = solidWarnings(workspace.build.report);
  return status;
}

SolidStatus solidInfoLine(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                              std::string_view displayName, SolidWorkspace& workspace,
                              std::string& line, std::string& reason,
                              std::vector<std::string>& warnings) {
  warnings.clear();
  ShapeDecodeResult decoded = decodeShapeFile(bytes);
  if (!decoded.ok) {
    reason = std::move(decoded.error);
    return SolidStatus::Refused;
  }
  // Without --format, the mesh in doubles; with one, the mesh that format's file would hold.
  const std::optional<SolidFormat> format =
      options.formatGiven ? solidFormatOf(options) : std::nullopt;
  SolidMeasures m;
  SolidReport report;
  const SolidStatus status =
      measureSolidFile(decoded.profile, format, options.mesh, workspace, m, report, reason);
  // line is not yet touched here, so on failure it still holds whatever the caller had in it.
  if (status != SolidStatus::Done) return status;
  warnings = solidWarnings(report);
  char text[512];
  // Y is the height and is printed last: extents of 80 in x, 120 in y and 70 in z give "box 80 x
  // 70 x 120 mm".
  std::snprintf(text, sizeof text,
                ": parts %zu, vertices %zu, triangles %zu, volume %.12g mm3, area %.12g mm2, "
                "box %.6g x %.6g x %.6g mm, segments %d, flats %.3g mm, foot %.6g mm, ",
                m.parts, m.vertices, m.triangles, m.volume, m.area, m.max.x - m.min.x,
                m.max.z - m.min.z, m.max.y - m.min.y, report.segments, report.flatDepth,
                report.footDiameter);
  // Replaces the old contents, unlike out in appendSolidOutput; the name bypasses the fixed
  // buffer, so its length cannot cut off the figures.
  line.assign(displayName);
  line += text;
  if (report.hasNeck) {
    std::snprintf(text, sizeof text, "neck %.6g mm, ", report.neckDiameter);
    line += text;
  } else {
    line += "neck none, ";
  }
  // 1000 mm3 make 1 ml, so a volume of 250000 mm3 ends the line with "volume 250 ml".
  std::snprintf(text, sizeof text, "overhang %.3g deg, volume %.6g ml\n", report.overhangDegrees,
                m.volume / 1000.0);
  line += text;
  return SolidStatus::Done;
}

}  // namespace clayvane
