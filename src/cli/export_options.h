// The command line of clayvane-export and the names of the worlds it writes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clayvane {

struct ExportOptions {
  bool force = false;     // replace existing worlds
  bool sync = false;      // flush each world to the disk before it takes the target's place
  bool toStdout = false;  // write the one world to standard output
  std::string output;     // -o: the one world's path; empty for the default beside the input
  std::vector<std::string> inputs;
};

enum class ExportCommand {
  Run,       // convert options.inputs
  Help,      // print the usage and succeed
  BadUsage,  // print error and the usage hint, exit status 2
};

struct ExportArguments {
  ExportCommand command = ExportCommand::BadUsage;
  ExportOptions options;
  std::string error;
};

// Reads the arguments that follow the program name. "--" ends the options.
ExportArguments parseExportArguments(std::span<const std::string_view> args);

// The default world of a shape file: in the input's directory, its base name without the last
// dot and what follows, plus ".WRL" ("dir/vase.pot" gives "dir/vase.WRL").
std::string worldPathFor(std::string_view inputPath);

// The usage text printed by --help.
std::string_view exportUsage();

}  // namespace clayvane
