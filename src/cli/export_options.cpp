// Parsing the command line of clayvane-export and naming its output files.
#include "cli/export_options.h"

namespace clayvane {

std::string_view exportUsage() {
  return "Usage: clayvane-export [--force] [--sync] [-o OUT | --stdout] FILE.POT...\n"
         "Turns shape files into VRML 1.0 worlds, each the text that Export WRL writes for\n"
         "that profile. By default each world is written beside its shape file as the base\n"
         "name + \".WRL\" (vase.pot gives vase.WRL).\n"
         "\n"
         "  -o OUT     write the world of the single FILE.POT to OUT\n"
         "  --stdout   write the world of the single FILE.POT to standard output\n"
         "  --force    replace worlds that already exist\n"
         "  --sync     flush each world to the disk before it replaces the target\n"
         "  --help     show this text\n"
         "\n"
         "Each failure is reported as one line on standard error, and the next file follows.\n"
         "Exit status: 0 when every file was converted, 1 when any failed, 2 for bad usage.\n";
}

namespace {

ExportArguments badUsage(std::string error) {
  ExportArguments result;
  result.command = ExportCommand::BadUsage;
  result.error = std::move(error);
  return result;
}

}  // namespace

ExportArguments parseExportArguments(std::span<const std::string_view> args) {
  ExportArguments result;
  ExportOptions& options = result.options;
  bool haveOutput = false;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      options.inputs.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      result.command = ExportCommand::Help;
      return result;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--sync") {
      options.sync = true;
    } else if (arg == "--stdout") {
      options.toStdout = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= args.size()) return badUsage(std::string(arg) + " needs a file name");
      if (haveOutput) return badUsage("-o is given more than once");
      ++i;
      if (args[i].empty()) return badUsage(std::string(arg) + " needs a file name");
      options.output = std::string(args[i]);
      haveOutput = true;
    } else {
      return badUsage("unknown option " + std::string(arg));
    }
  }

  if (haveOutput && options.toStdout) return badUsage("-o and --stdout cannot be combined");
  if (options.inputs.empty()) return badUsage("no shape file given");
  if ((haveOutput || options.toStdout) && options.inputs.size() != 1)
    return badUsage(std::string(haveOutput ? "-o" : "--stdout") + " takes a single shape file");
  result.command = ExportCommand::Run;
  return result;
}

std::string worldPathFor(std::string_view inputPath) {
  const std::size_t slash = inputPath.rfind('/');
  const std::size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view stem = inputPath;
  const std::size_t dot = inputPath.rfind('.');
  if (dot != std::string_view::npos && dot >= baseStart) stem = inputPath.substr(0, dot);
  std::string path(stem);
  path += ".WRL";
  return path;
}

}  // namespace clayvane
