// The page's mesh downloads: a .POT file's bytes to the STL, OBJ or glb file that
// `clayvane-export` writes for it with the same mesh options, from the panel's choices read by
// the exporter's own value checks, with its names, mesh path and warnings. The profile is
// decoded into a local copy, so the program's own is never touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_options.h"
#include "cli/export_solid.h"
#include "cli/mesh_choices.h"
#include "shapefile/shape_codec.h"
#include "text/printable.h"

namespace {

using namespace clayvane;

// What the page reads after a call: five 32-bit words on the browser's 32-bit memory.
struct WebMeshResult {
  std::int32_t done = 0;           // 1: data is the file; 0: data is the message of the refusal
  const char* data = nullptr;      // not NUL-terminated for a file
  std::int32_t size = 0;           // bytes of data
  const char* name = nullptr;      // the file's default name (NUL-terminated), empty when refused
  const char* warnings = nullptr;  // "NAME: warning" lines joined by '\n' (NUL-terminated)
};

struct WebMeshState {
  SolidWorkspace workspace;  // large: a whole sector table; made once, at the first download
  std::string file;
  std::string name;
  std::string warnings;
  WebMeshResult result;
};

const WebMeshResult* refuse(WebMeshState& state, std::string_view shapeName,
                            const std::string& reason) {
  state.file = printableLine(shapeName) + ": " + printableLine(reason);
  state.name.clear();
  state.warnings.clear();
  state.result = {0, state.file.data(), static_cast<std::int32_t>(state.file.size()),
                  state.name.c_str(), state.warnings.c_str()};
  return &state.result;
}

// The file (or the refusal) for the shape file bytes named input, with the panel's choices.
const WebMeshResult* makeMesh(WebMeshState& state, const std::uint8_t* bytes, int size,
                              std::string_view input, const MeshChoices& choices) {
  const OptionValue<ExportOptions> parsed = exportOptionsFor(choices);
  if (!parsed.error.empty()) return refuse(state, input, parsed.error);

  // The exporter reads at most kShapeFileReadLimit bytes of a file.
  const auto length = std::min(static_cast<std::size_t>(std::max(size, 0)), kShapeFileReadLimit);
  const std::span<const std::uint8_t> shape(bytes, length);
  const std::string target = outputPathFor(input, parsed.value.format);
  std::string reason;
  std::vector<std::string> warnings;
  state.file.clear();
  if (appendSolidOutput(shape, parsed.value, objectNameFor(target), state.workspace, state.file,
                        reason, warnings) != SolidStatus::Done)
    return refuse(state, input, reason);
  state.name = target;
  state.warnings.clear();
  if (!parsed.value.quiet) {
    for (const std::string& warning : warnings) {
      if (!state.warnings.empty()) state.warnings += '\n';
      state.warnings += printableLine(input) + ": " + printableLine(warning);
    }
  }
  state.result = {1, state.file.data(), static_cast<std::int32_t>(state.file.size()),
                  state.name.c_str(), state.warnings.c_str()};
  return &state.result;
}

// An absent text (a null pointer) as an option that is not given.
std::optional<std::string_view> givenText(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

}  // namespace

// bytes/size: the shape file; shapeName: its name on drive C:. The panel's choices, each text
// spelt as the exporter's command line spells the value (see MeshChoices): format "stl", "obj"
// or "glb"; aspect "screen" or "square"; sizing "scale", "height" or "width" and sizeText its
// typed number (null for the scale of 1); sectors "tolerance" or "segments" and sectorsText its
// typed number (null for the default tolerance); smooth and quiet 0 or 1. A null format, aspect,
// sizing or sectors is read as empty text, and refused. The result stays valid until the next
// call.
extern "C" const WebMeshResult* clayvane_web_mesh(const std::uint8_t* bytes, int size,
                                                  const char* shapeName, const char* format,
                                                  const char* aspect, const char* sizing,
                                                  const char* sizeText, const char* sectors,
                                                  const char* sectorsText, int smooth, int quiet) {
  static std::unique_ptr<WebMeshState> state;
  if (!state) state = std::make_unique<WebMeshState>();
  const std::string_view input(shapeName == nullptr ? "" : shapeName);
  MeshChoices choices;
  choices.format = givenText(format).value_or("");
  choices.aspect = givenText(aspect).value_or("");
  choices.sizing = givenText(sizing).value_or("");
  choices.size = givenText(sizeText);
  choices.sectors = givenText(sectors).value_or("");
  choices.sectorsValue = givenText(sectorsText);
  choices.smooth = smooth != 0;
  choices.quiet = quiet != 0;
  // Nothing may be thrown into the page's script.
  try {
    return makeMesh(*state, bytes, size, input, choices);
  } catch (const std::exception& error) {
    return refuse(*state, input, std::string("the mesh could not be made: ") + error.what());
  }
}

// The program's own sector count, which the page's fixed-segments box starts at.
extern "C" int clayvane_web_world_sectors() {
  return kWorldSectors;
}
