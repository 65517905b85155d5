// clayvane-export: turns shape files into the VRML worlds that Export WRL writes, or into closed
// STL, OBJ and glb meshes, without a window, one process for any number of files.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_io.h"
#include "cli/export_options.h"
#include "cli/export_solid.h"
#include "cli/export_world.h"
#include "text/printable.h"

namespace {

using namespace clayvane;

// Names and reasons as printed in a message: one line, whatever bytes they hold.
std::string printable(std::string_view text) {
  return printableLine(text);
}

void reportFailure(std::string_view input, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", printable(input).c_str(), printable(reason).c_str());
}

// Warnings follow the file they are about, one line each; they never fail it.
void reportWarnings(std::string_view input, const std::vector<std::string>& warnings,
                    const ExportOptions& options) {
  if (options.quiet) return;
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "%s: %s\n", printable(input).c_str(), printable(warning).c_str());
}

// What every file reuses, so that a batch allocates once.
struct Buffers {
  ShapeBytes bytes{};
  MeshBuffer grid;  // a world's export grid
  std::string text;
  SolidWorkspace mesh;
  std::vector<std::string> warnings;
};

// The bytes of the file for input in text: the world, or the mesh of options.format.
bool makeOutput(std::span<const std::uint8_t> shape, const std::string& input,
                const std::string& target, const ExportOptions& options, Buffers& buffers,
                std::string& reason) {
  if (options.format == ExportFormat::Wrl)
    return appendWorldText(shape, buffers.grid, buffers.text, reason);
  const std::string name = objectNameFor(target.empty() ? input : target);
  return appendSolidOutput(shape, options, name, buffers.mesh, buffers.text, reason,
                           buffers.warnings) == SolidStatus::Done;
}

// Converts one shape file; the file it writes is added to written.
bool exportOne(const std::string& input, const ExportOptions& options, Buffers& buffers,
               WrittenFiles& written) {
  std::string reason;
  FileIdentity identity;
  const auto read = readShapeBytes(input, buffers.bytes, reason, &identity);
  buffers.text.clear();
  buffers.warnings.clear();
  bool ok = read.has_value();
  if (ok && options.info) {
    ok = solidInfoLine(*read, options, printable(input), buffers.mesh, buffers.text, reason,
                       buffers.warnings) == SolidStatus::Done;
    if (ok) ok = writeOutputToStdout(buffers.text, reason);
  } else if (ok) {
    const std::string target = options.toStdout         ? std::string()
                               : options.output.empty() ? outputPathFor(input, options.format)
                                                        : options.output;
    ok = makeOutput(*read, input, target, options, buffers, reason);
    if (ok && options.toStdout) {
      ok = writeOutputToStdout(buffers.text, reason);
    } else if (ok) {
      FileIdentity made;
      ok = writeOutputFile(target, buffers.text,
                           OutputWriteOptions{options.force, options.sync, identity, &written},
                           reason, &made);
      if (ok) written.add(made, input);
    }
  }
  if (ok) {
    reportWarnings(input, buffers.warnings, options);
  } else {
    reportFailure(input, reason);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  args.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  const ExportArguments parsed = parseExportArguments(args);
  switch (parsed.command) {
    case ExportCommand::Help:
      std::fputs(std::string(exportUsage()).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case ExportCommand::BadUsage:
      std::fprintf(stderr, "clayvane-export: %s\nTry 'clayvane-export --help'.\n",
                   printable(parsed.error).c_str());
      return 2;
    case ExportCommand::Run:
      break;
  }

  if (parsed.options.toStdout && isBinaryOutput(parsed.options) && ::isatty(STDOUT_FILENO) == 1) {
    std::fputs(
        "clayvane-export: a binary file is not written to a terminal; redirect --stdout to a "
        "file or a pipe, or use --ascii for STL\nTry 'clayvane-export --help'.\n",
        stderr);
    return 2;
  }

  // Large: the mesh workspace holds a whole sector table.
  auto buffers = std::make_unique<Buffers>();
  WrittenFiles written;
  bool allOk = true;
  for (const std::string& input : parsed.options.inputs)
    allOk = exportOne(input, parsed.options, *buffers, written) && allOk;
  return allOk ? 0 : 1;
}
