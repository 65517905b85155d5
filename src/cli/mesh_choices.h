// The mesh panel's choices on the page, as plain values, turned into the exporter's options by
// the same value checks as its command line, so that the page's files and refusals are the
// tool's.
#pragma once

#include <optional>
#include <string_view>

#include "cli/export_options.h"

namespace clayvane {

// Each text is spelt as the command line spells the option's value.
struct MeshChoices {
  std::string_view format;  // "stl", "obj" or "glb"
  std::string_view aspect;  // "screen" or "square"
  std::string_view sizing;  // "scale", "height" or "width"
  // The number typed for the size; none: not given, which only a scale may be (it is then 1).
  std::optional<std::string_view> size;
  std::string_view sectors;  // "tolerance" or "segments": what chooses the sectors
  // The number typed for sectors; none: not given, which only a tolerance may be (the default).
  std::optional<std::string_view> sectorsValue;
  bool smooth = false;
  bool quiet = false;
};

// The options that `clayvane-export --format F --aspect A --SIZING S --SECTORS N [--smooth]
// [--quiet]` reads for choices, or the first refusal in that order: the tool's message for a
// value ("--height takes a positive number, not -5", "--segments needs a value"), "not a mesh
// format" for wrl, "the size takes scale, height or width, not X" and "the sectors take
// tolerance or segments, not X".
OptionValue<ExportOptions> exportOptionsFor(const MeshChoices& choices);

}  // namespace clayvane
