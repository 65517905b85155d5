// The page's mesh choices read with the command line's own value checks.
#include "cli/mesh_choices.h"

#include <string>
#include <utility>

namespace clayvane {

namespace {

// Checks the choices one after another and stops at the first that fails. Accepted values go
// straight into the result being built, but a refusal returns a fresh object, so options filled in
// halfway never reach the caller. The command line's parsers judge the values, while the words
// that pick a sizing or a way of choosing sectors are matched here.
OptionValue<ExportOptions> refusal(std::string error) {
  OptionValue<ExportOptions> result;
  result.error = std::move(error);
  return result;
}

// The sizing named as its option without the dashes.
std::optional<SolidSizing> sizingNamed(std::string_view name) {
  // Dropping two characters turns "--height" into "height"; the match is exact, so "Height" finds
  // nothing.
  for (const SolidSizing sizing : {SolidSizing::Scale, SolidSizing::Height, SolidSizing::Width})
    if (sizeOptionName(sizing).substr(2) == name) return sizing;
  return std::nullopt;
}

}  // namespace

OptionValue<ExportOptions> exportOptionsFor(const MeshChoices& choices) {
  OptionValue<ExportOptions> result;
  ExportOptions& options = result.value;
  SolidOptions& mesh = options.mesh;

  const OptionValue<ExportFormat> format = parseFormat(choices.format);
  if (!format.error.empty()) return refusal(format.error);
  // parseFormat accepts wrl, so it has to be turned away separately.
  if (format.value == ExportFormat::Wrl) return refusal("not a mesh format");
  options.format = format.value;
  // solidInfoLine looks at this flag, not at format alone, to decide whether to measure that
  // format's mesh.
  options.formatGiven = true;

  const OptionValue<SolidAspect> aspect = parseAspect(choices.aspect);
  if (!aspect.error.empty()) return refusal(aspect.error);
  mesh.aspect = aspect.value;

  const std::optional<SolidSizing> sizing = sizingNamed(choices.sizing);
  if (!sizing)
    return refusal("the size takes scale, height or width, not " + std::string(choices.sizing));
  // With no number, a scale leaves sizing and size at their SolidOptions defaults, while "height"
  // is refused with "--height needs a value".
  if (choices.size) {
    const OptionValue<double> size = parseSize(*sizing, *choices.size);
    if (!size.error.empty()) return refusal(size.error);
    mesh.sizing = *sizing;
    mesh.size = size.value;
  } else if (*sizing != SolidSizing::Scale) {
    return refusal(std::string(sizeOptionName(*sizing)) + " needs a value");
  }

  // Each branch sets only its own field, so the other one, and a tolerance without a number, keep
  // their defaults.
  if (choices.sectors == "tolerance") {
    if (choices.sectorsValue) {
      const OptionValue<double> tolerance = parseTolerance(*choices.sectorsValue);
      if (!tolerance.error.empty()) return refusal(tolerance.error);
      mesh.tolerance = tolerance.value;
    }
  } else if (choices.sectors == "segments") {
    if (!choices.sectorsValue) return refusal("--segments needs a value");
    const OptionValue<int> segments = parseSegments(*choices.sectorsValue);
    if (!segments.error.empty()) return refusal(segments.error);
    mesh.segments = segments.value;
  } else {
    return refusal("the sectors take tolerance or segments, not " + std::string(choices.sectors));
  }

  mesh.smooth = choices.smooth;
  options.quiet = choices.quiet;
  return result;
}

}  // namespace clayvane
