// clayvane-export: turns shape files into the VRML worlds that Export WRL writes, without a
// window, one process for any number of files.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_io.h"
#include "cli/export_options.h"
#include "cli/export_world.h"

namespace {

using namespace clayvane;

// A file name as printed in a message: control characters become '?', so that every
// failure stays on one line.
std::string printable(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return out;
}

void reportFailure(std::string_view input, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", printable(input).c_str(), printable(reason).c_str());
}

// Converts one shape file; the buffers are the caller's so that every file reuses them.
bool exportOne(const std::string& input, const ExportOptions& options, ShapeBytes& bytes,
               std::string& text) {
  std::string reason;
  FileIdentity identity;
  const auto read = readShapeBytes(input, bytes, reason, &identity);
  text.clear();
  bool ok = read.has_value() && appendWorldText(*read, text, reason);
  if (ok) {
    if (options.toStdout) {
      ok = writeWorldToStdout(text, reason);
    } else {
      const std::string target = options.output.empty() ? worldPathFor(input) : options.output;
      ok = writeWorldFile(target, text, WorldWriteOptions{options.force, options.sync, identity},
                          reason);
    }
  }
  if (!ok) reportFailure(input, reason);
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

  ShapeBytes bytes{};
  std::string text;
  bool allOk = true;
  for (const std::string& input : parsed.options.inputs)
    allOk = exportOne(input, parsed.options, bytes, text) && allOk;
  return allOk ? 0 : 1;
}
