// The page's mesh downloads: a .POT file's bytes to the STL, OBJ or glb file that
// `clayvane-export --format F --segments N` writes for it, by the exporter's own options, names
// and mesh path. The profile is decoded into a local copy, so the program's own is never touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cli/export_mesh.h"
#include "cli/export_options.h"
#include "shapefile/shape_codec.h"

namespace {

using namespace clayvane;

// What the page reads after a call: four 32-bit words on the browser's 32-bit memory.
struct WebMeshResult {
  std::int32_t done = 0;       // 1: data is the file; 0: data is the message of the refusal
  const char* data = nullptr;  // not NUL-terminated for a file
  std::int32_t size = 0;       // bytes of data
  const char* name = nullptr;  // the file's default name (NUL-terminated), empty when refused
};

struct WebMeshState {
  MeshWorkspace workspace;  // large: a whole sector table; made once, at the first download
  std::string file;
  std::string name;
  WebMeshResult result;
};

const WebMeshResult* refuse(WebMeshState& state, std::string_view shapeName,
                            const std::string& reason) {
  state.file.assign(shapeName);
  state.file += ": ";
  state.file += reason;
  state.name.clear();
  state.result = {0, state.file.data(), static_cast<std::int32_t>(state.file.size()),
                  state.name.c_str()};
  return &state.result;
}

// The file (or the refusal) of format for the shape file bytes named input.
const WebMeshResult* makeMesh(WebMeshState& state, const std::uint8_t* bytes, int size,
                              std::string_view input, const char* format, int segments) {
  // The exporter's own command line, so that its checks and defaults apply unchanged.
  const std::string segmentText = std::to_string(segments);
  const std::string_view args[] = {"--format", format, "--segments", segmentText, "--", input};
  const ExportArguments parsed = parseExportArguments(args);
  if (parsed.command != ExportCommand::Run) return refuse(state, input, parsed.error);
  if (parsed.options.format == ExportFormat::Wrl) return refuse(state, input, "not a mesh format");

  // The exporter reads at most kShapeFileReadLimit bytes of a file.
  const auto length = std::min(static_cast<std::size_t>(std::max(size, 0)), kShapeFileReadLimit);
  const std::span<const std::uint8_t> shape(bytes, length);
  const std::string target = outputPathFor(input, parsed.options.format);
  std::string reason;
  state.file.clear();
  if (appendMeshOutput(shape, parsed.options, objectNameFor(target), state.workspace, state.file,
                       reason) != MeshOutcome::Done)
    return refuse(state, input, reason);
  state.name = target;
  state.result = {1, state.file.data(), static_cast<std::int32_t>(state.file.size()),
                  state.name.c_str()};
  return &state.result;
}

}  // namespace

// bytes/size: the shape file; shapeName: its name on drive C:; format: "stl", "obj" or "glb";
// segments: the sectors around the axis. The result stays valid until the next call.
extern "C" const WebMeshResult* clayvane_web_mesh(const std::uint8_t* bytes, int size,
                                                  const char* shapeName, const char* format,
                                                  int segments) {
  static std::unique_ptr<WebMeshState> state;
  if (!state) state = std::make_unique<WebMeshState>();
  const std::string_view input(shapeName);
  // Nothing may be thrown into the page's script.
  try {
    return makeMesh(*state, bytes, size, input, format, segments);
  } catch (const std::exception& error) {
    return refuse(*state, input, std::string("the mesh could not be made: ") + error.what());
  }
}
