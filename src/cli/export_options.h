// The command line of clayvane-export, the checks of its option values, and the names of the
// files it writes.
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

// One option's value read from its text, or the message the tool prints for text it refuses.
template <typename T>
struct OptionValue {
  T value{};
  std::string error;  // empty when value holds the text's value
};

// The values of --format, --aspect, --tolerance and --segments, each checked as the command
// line checks it: "--format takes wrl, stl, obj or glb, not X", "--aspect takes screen or
// square, not X", "--tolerance takes millimetres from 0.001 to 10, not X" and "--segments takes
// a whole number from MIN to MAX, not X" (kMinSolidSegments and kMaxSolidSegments).
OptionValue<ExportFormat> parseFormat(std::string_view text);
OptionValue<SolidAspect> parseAspect(std::string_view text);
OptionValue<double> parseTolerance(std::string_view text);
OptionValue<int> parseSegments(std::string_view text);

// The option that gives a size of sizing: "--scale", "--height" or "--width".
std::string_view sizeOptionName(SolidSizing sizing);

// The number of --scale, --height or --width: finite and above zero, or "--height takes a
// positive number, not X".
OptionValue<double> parseSize(SolidSizing sizing, std::string_view text);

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
