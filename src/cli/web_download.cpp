// The page's mesh downloads: a .POT file's bytes to the STL, OBJ or glb file that
// `clayvane-export` writes for it with the same mesh options, by the exporter's own parser,
// names and mesh path, with the warnings the tool prints. The profile is decoded into a local
// copy, so the program's own is never touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_solid.h"
#include "cli/export_options.h"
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

// The exporter's options that the page may pass: those that shape the mesh, and nothing that
// names, writes or replaces a file.
struct PageOption {
  std::string_view name;
  bool takesValue;
};
constexpr PageOption kPageOptions[] = {
    {"--format", true},   {"--aspect", true},  {"--scale", true},
    {"--height", true},   {"--width", true},   {"--tolerance", true},
    {"--segments", true}, {"--smooth", false}, {"--quiet", false},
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

// The page's options, checked against kPageOptions, then "--" and input: the command line
// that the exporter's parser reads. Empty, with error set, for an option the page may not pass.
std::vector<std::string_view> commandLine(std::span<const char* const> options,
                                          std::string_view input, std::string& error) {
  std::vector<std::string_view> args;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] == nullptr) {
      error = "a mesh option is missing";
      return {};
    }
    const std::string_view arg(options[i]);
    const auto known = std::find_if(std::begin(kPageOptions), std::end(kPageOptions),
                                    [&](const PageOption& option) { return option.name == arg; });
    if (known == std::end(kPageOptions)) {
      error = printableLine(arg) + " is not a mesh option";
      return {};
    }
    args.push_back(arg);
    if (!known->takesValue) continue;
    // The parser would take the "--" that follows for the value.
    if (i + 1 >= options.size() || options[i + 1] == nullptr) {
      error = std::string(arg) + " needs a value";
      return {};
    }
    args.emplace_back(options[++i]);
  }
  args.emplace_back("--");
  args.push_back(input);
  return args;
}

// The file (or the refusal) for the shape file bytes named input, with the page's options.
const WebMeshResult* makeMesh(WebMeshState& state, const std::uint8_t* bytes, int size,
                              std::string_view input, std::span<const char* const> options) {
  // The exporter's own command line, so that its checks and defaults apply unchanged.
  std::string error;
  const std::vector<std::string_view> args = commandLine(options, input, error);
  if (args.empty()) return refuse(state, input, error);
  const ExportArguments parsed = parseExportArguments(args);
  if (parsed.command != ExportCommand::Run) return refuse(state, input, parsed.error);
  if (parsed.options.format == ExportFormat::Wrl) return refuse(state, input, "not a mesh format");

  // The exporter reads at most kShapeFileReadLimit bytes of a file.
  const auto length = std::min(static_cast<std::size_t>(std::max(size, 0)), kShapeFileReadLimit);
  const std::span<const std::uint8_t> shape(bytes, length);
  const std::string target = outputPathFor(input, parsed.options.format);
  std::string reason;
  std::vector<std::string> warnings;
  state.file.clear();
  if (appendSolidOutput(shape, parsed.options, objectNameFor(target), state.workspace, state.file,
                       reason, warnings) != SolidStatus::Done)
    return refuse(state, input, reason);
  state.name = target;
  state.warnings.clear();
  if (!parsed.options.quiet) {
    for (const std::string& warning : warnings) {
      if (!state.warnings.empty()) state.warnings += '\n';
      state.warnings += printableLine(input) + ": " + printableLine(warning);
    }
  }
  state.result = {1, state.file.data(), static_cast<std::int32_t>(state.file.size()),
                  state.name.c_str(), state.warnings.c_str()};
  return &state.result;
}

}  // namespace

// bytes/size: the shape file; shapeName: its name on drive C:; args/argCount: the exporter's
// mesh options as its command line spells them, e.g. "--format", "stl", "--height", "120",
// "--smooth" (--format, --aspect, --scale, --height, --width, --tolerance, --segments, --smooth
// and --quiet; any other argument is refused). The result stays valid until the next call.
extern "C" const WebMeshResult* clayvane_web_mesh(const std::uint8_t* bytes, int size,
                                                  const char* shapeName, const char* const* args,
                                                  int argCount) {
  static std::unique_ptr<WebMeshState> state;
  if (!state) state = std::make_unique<WebMeshState>();
  const std::string_view input(shapeName);
  const std::span<const char* const> options(
      args, args == nullptr ? 0 : static_cast<std::size_t>(std::max(argCount, 0)));
  // Nothing may be thrown into the page's script.
  try {
    return makeMesh(*state, bytes, size, input, options);
  } catch (const std::exception& error) {
    return refuse(*state, input, std::string("the mesh could not be made: ") + error.what());
  }
}

// The program's own sector count, which the page's fixed-segments box starts at.
extern "C" int clayvane_web_world_sectors() {
  return kWorldSectors;
}
