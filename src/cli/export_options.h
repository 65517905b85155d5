// The command line of clayvane-export and the names of the files it writes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solid/solid_export.h"

namespace clayvane {

// What each shape file becomes: the program's VRML world, or a closed mesh.
enum class ExportFormat { Wrl, Stl, Obj, Glb };

struct ExportOptions {
  bool force = false;     // replace existing worlds
  bool sync = false;      // flush each world to the disk before it takes the target's place
  bool toStdout = false;  // write the one world to standard output
  std::string output;     // -o: the one world's path; empty for the default beside the input
  std::vector<std::string> inputs;
  ExportFormat format = ExportFormat::Wrl;  // --format, or the ending of -o OUT
  bool formatGiven = false;                 // --format was given
  bool ascii = false;                       // --ascii: ASCII STL
  bool info = false;                        // --info: print the mesh's measures, write nothing
  bool quiet = false;                       // --quiet: no warnings (errors still show)
  // --segments, --aspect, --scale, --height, --width, --tolerance, --smooth
  SolidOptions mesh;
};

// STL without --ascii and glb are binary files.
bool isBinaryOutput(const ExportOptions& options);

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

// The default output of a shape file in format: the base name + ".WRL" as worldPathFor, or
// + ".stl", ".obj", ".glb".
std::string outputPathFor(std::string_view inputPath, ExportFormat format);

// The base name of path without its last dot and what follows, for the object's name inside a
// mesh file; characters that are not printable ASCII become '_'.
std::string objectNameFor(std::string_view path);

// The usage text printed by --help.
std::string_view exportUsage();

}  // namespace clayvane
