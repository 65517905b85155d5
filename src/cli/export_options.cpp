// Parsing the command line of clayvane-export and naming its output files.
#include "cli/export_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/host/host_directory.h"
#include "text/ascii.h"

namespace clayvane {

namespace {

// The usage text, with the sector counts from the solid's own constants.
std::string makeUsage() {
  // The capital words WORLD, MIN and MAX are placeholders that the put calls below fill in. Text
  // added here must not use them in capitals ahead of the intended places, or the numbers land in
  // the wrong spot.
  std::string text =
      "Usage: clayvane-export [--format wrl|stl|obj|glb] [--aspect screen|square]\n"
      "                       [--scale S | --height MM | --width MM] [--tolerance MM]\n"
      "                       [--segments N] [--smooth] [--ascii] [--quiet] [--force] [--sync]\n"
      "                       [-o OUT | --stdout | --info] FILE.POT...\n"
      "Turns shape files into VRML 1.0 worlds, each the text that Export WRL writes for\n"
      "that profile, or into closed meshes of the solid for printing (STL), modelling (OBJ)\n"
      "and scenes and web pages (glTF binary). By default each file is written beside its\n"
      "shape file as the base name + \".WRL\" (vase.pot gives vase.WRL), or + \".stl\",\n"
      "\".obj\", \".glb\".\n"
      "\n"
      "  --format F     wrl (the default), stl, obj or glb; without it, an -o OUT ending in\n"
      "                 .stl, .obj or .glb (any case) picks that format\n"
      "Meshes only:\n"
      "  --aspect A     screen (the default): the solid has the drawing's proportions as the\n"
      "                 2D SHAPER shows them, a row 48/35 as tall as a column is wide;\n"
      "                 square: one unit per pixel both ways\n"
      "  --scale S      millimetres per pixel of width, a positive number (default 1)\n"
      "  --height MM    scale the solid to this total height in millimetres\n"
      "  --width MM     scale the solid to this width (twice its largest radius) in "
      "millimetres\n"
      "                 (at most one of --scale, --height and --width)\n"
      "  --tolerance MM how far the file may stray from the round solid and the smooth\n"
      "                 curves, 0.001 to 10 (default 0.05): the sectors around the axis are\n"
      "                 the fewest, from WORLD to MAX, whose flats are no deeper\n"
      "  --segments N   sectors around the axis, MIN to MAX, instead of the tolerance's choice\n"
      "  --smooth       smooth curves through the drawn vertices instead of straight lines; a\n"
      "                 vertex drawn twice in a row, or where the outline turns by more than\n"
      "                 60 degrees, stays a corner\n"
      "  --ascii        ASCII STL instead of binary STL\n"
      "  --quiet        no warnings (errors are still reported)\n"
      "  --info         write no file; print for each FILE.POT the parts, vertices, triangles,\n"
      "                 volume, area, box, sectors, flats, foot, neck and overhang of its mesh\n"
      "                 (of --format stl, obj or glb if given)\n"
      "Any format:\n"
      "  -o OUT         write the file of the single FILE.POT to OUT\n"
      "  --stdout       write the file of the single FILE.POT to standard output (a binary\n"
      "                 format only when standard output is not a terminal)\n"
      "  --force        replace files that already exist\n"
      "  --sync         flush each file to the disk before it replaces the target\n"
      "  --help         show this text\n"
      "\n"
      "STL and OBJ are in millimetres, glb in metres. Each failure is reported as one line on\n"
      "standard error, and the next file follows; warnings (a solid that stands on a point,\n"
      "parts that touch at one point) are lines on standard error too, and the file is still\n"
      "written. Exit status: 0 when every file was converted, 1 when any failed, 2 for bad\n"
      "usage.\n";
  // Replaces the first occurrence only. The name must be present: otherwise find gives npos and
  // replace throws std::out_of_range.
  const auto put = [&text](std::string_view name, int value) {
    const std::size_t at = text.find(name);
    text.replace(at, name.size(), std::to_string(value));
  };
  put("WORLD", kWorldSectors);
  // MAX stands twice in the text, under --tolerance and under --segments. This call uses up the
  // first one, so that the later call finds the second.
  put("MAX", kMaxSolidSegments);
  put("MIN", kMinSolidSegments);
  put("MAX", kMaxSolidSegments);
  return text;
}

}  // namespace

std::string_view exportUsage() {
  // Built on the first call and kept until the program ends, so the returned view stays valid.
  static const std::string usage = makeUsage();
  return usage;
}

// Only binary STL and glb count; main uses the answer to keep such output off a terminal.
bool isBinaryOutput(const ExportOptions& options) {
  return (options.format == ExportFormat::Stl && !options.ascii) ||
         options.format == ExportFormat::Glb;
}

namespace {

// Starts from a fresh result, so the options parsed before the error are dropped and the caller
// sees defaults beside the message.
ExportArguments badUsage(std::string error) {
  ExportArguments result;
  result.command = ExportCommand::BadUsage;
  result.error = std::move(error);
  return result;
}

// A decimal number, finite and above zero.
bool parsePositive(std::string_view text, double& scale) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  // strtod would skip leading blanks; a number must start at once.
  if (copy.empty() || copy[0] == ' ' || (copy[0] >= '\t' && copy[0] <= '\r')) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // make a good number fail.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  // The whole text must be consumed, so "12mm" is refused. ERANGE catches "1e999", and isfinite
  // catches "inf" and "nan", which strtod accepts. The caller's variable is left alone on each of
  // these failures.
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value) ||
      !(value > 0.0))
    return false;
  scale = value;
  return true;
}

// The format that an output name's ending picks; Wrl for any other ending.
ExportFormat formatOfOutput(std::string_view path) {
  // The directory is cut off first, so that a dot in a folder name is not taken for the start of
  // an ending.
  const std::string base = baseNameOf(std::string(path));
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) return ExportFormat::Wrl;
  const std::string_view ending = std::string_view(base).substr(dot + 1);
  if (equalsIgnoringAsciiCase(ending, "stl")) return ExportFormat::Stl;
  if (equalsIgnoringAsciiCase(ending, "obj")) return ExportFormat::Obj;
  if (equalsIgnoringAsciiCase(ending, "glb")) return ExportFormat::Glb;
  return ExportFormat::Wrl;
}

// A failed result is recognised by its non-empty error; its value is only the default and must not
// be used.
template <typename T>
OptionValue<T> refused(std::string error) {
  OptionValue<T> result;
  result.error = std::move(error);
  return result;
}

}  // namespace

// The comparison is exact, so "--format STL" is refused although an output name ending in ".STL"
// picks that format.
OptionValue<ExportFormat> parseFormat(std::string_view text) {
  static constexpr std::pair<std::string_view, ExportFormat> kNames[] = {
      {"wrl", ExportFormat::Wrl},
      {"stl", ExportFormat::Stl},
      {"obj", ExportFormat::Obj},
      {"glb", ExportFormat::Glb}};
  for (const auto& [name, value] : kNames)
    if (text == name) return {value, {}};
  return refused<ExportFormat>("--format takes wrl, stl, obj or glb, not " + std::string(text));
}

OptionValue<SolidAspect> parseAspect(std::string_view text) {
  if (text == "screen") return {SolidAspect::Screen, {}};
  if (text == "square") return {SolidAspect::Square, {}};
  return refused<SolidAspect>("--aspect takes screen or square, not " + std::string(text));
}

// Both limits are themselves accepted. The message spells them out as 0.001 and 10, so it has to
// change together with kMinToleranceMm and kMaxToleranceMm.
OptionValue<double> parseTolerance(std::string_view text) {
  double tolerance = 0.0;
  if (!parsePositive(text, tolerance) || tolerance < kMinToleranceMm || tolerance > kMaxToleranceMm)
    return refused<double>("--tolerance takes millimetres from 0.001 to 10, not " +
                           std::string(text));
  return {tolerance, {}};
}

// Digits only (at most four, so that the sum cannot overflow), kMinSolidSegments to
// kMaxSolidSegments.
OptionValue<int> parseSegments(std::string_view text) {
  // all_of is true for an empty text, so emptiness needs its own test.
  const bool digits =
      !text.empty() && text.size() <= 4 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  int value = 0;
  // Builds the number from the left: "48" gives 4, then 4 * 10 + 8 = 48. With four digits the
  // largest sum is 9999.
  if (digits)
    for (const char c : text) value = value * 10 + (c - '0');
  if (!digits || value < kMinSolidSegments || value > kMaxSolidSegments)
    return refused<int>("--segments takes a whole number from " +
                        std::to_string(kMinSolidSegments) + " to " +
                        std::to_string(kMaxSolidSegments) + ", not " + std::string(text));
  return {value, {}};
}

// Supplies the spelling used in error messages; the return after the switch covers a value outside
// the three cases.
std::string_view sizeOptionName(SolidSizing sizing) {
  switch (sizing) {
    case SolidSizing::Scale:
      return "--scale";
    case SolidSizing::Height:
      return "--height";
    case SolidSizing::Width:
      return "--width";
  }
  return "--scale";
}

// The sizing only selects the option name for the message; the same rule, finite and above zero,
// holds for all three, with no upper limit set here.
OptionValue<double> parseSize(SolidSizing sizing, std::string_view text) {
  double size = 0.0;
  if (!parsePositive(text, size))
    return refused<double>(std::string(sizeOptionName(sizing)) + " takes a positive number, not " +
                           std::string(text));
  return {size, {}};
}

// Works in two stages. The loop reads each argument and checks its value; the tests after it judge
// combinations, which must wait because options may come in any order. The first error ends the
// parsing, and so does --help: a bad option before it is reported, one after it is never looked
// at.
ExportArguments parseExportArguments(std::span<const std::string_view> args) {
  ExportArguments result;
  ExportOptions& options = result.options;
  bool haveOutput = false;
  bool optionsEnded = false;
  // Kept because the format may be settled only after the loop, by a later --format or the ending
  // of the -o name; the message can then still name the offending option.
  const char* meshOption = nullptr;  // the first mesh-only option given
  const char* sizeOption = nullptr;  // --scale, --height or --width
  SolidOptions& mesh = options.mesh;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" are taken as input names. After "--" everything is, so a
    // file called "-x.pot" can be given.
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
    } else if (arg == "--format" || arg == "--segments" || arg == "--scale" || arg == "--height" ||
               arg == "--width" || arg == "--tolerance" || arg == "--aspect") {
      if (i + 1 >= args.size()) return badUsage(std::string(arg) + " needs a value");
      // The next argument is taken whatever it looks like: "--format --smooth" fails as a wrong
      // format, not as a missing value.
      const std::string_view value = args[++i];
      if (arg == "--format") {
        const OptionValue<ExportFormat> format = parseFormat(value);
        if (!format.error.empty()) return badUsage(format.error);
        options.format = format.value;
        options.formatGiven = true;
        // --format is not limited to meshes, so it leaves before the option is recorded as
        // mesh-only.
        continue;
      }
      static constexpr const char* kMeshOptions[] = {"--segments", "--scale",     "--height",
                                                     "--width",    "--tolerance", "--aspect"};
      // Ends up pointing at a literal in kMeshOptions, which is terminated and outlives the loop,
      // so meshOption and sizeOption can keep the plain pointer. It cannot stay null, since the
      // list holds each option of this branch but --format.
      const char* name = nullptr;
      for (const char* candidate : kMeshOptions)
        if (arg == candidate) name = candidate;
      if (meshOption == nullptr) meshOption = name;
      if (arg == "--segments") {
        const OptionValue<int> segments = parseSegments(value);
        if (!segments.error.empty()) return badUsage(segments.error);
        mesh.segments = segments.value;
      } else if (arg == "--aspect") {
        const OptionValue<SolidAspect> aspect = parseAspect(value);
        if (!aspect.error.empty()) return badUsage(aspect.error);
        mesh.aspect = aspect.value;
      } else if (arg == "--tolerance") {
        const OptionValue<double> tolerance = parseTolerance(value);
        if (!tolerance.error.empty()) return badUsage(tolerance.error);
        mesh.tolerance = tolerance.value;
      } else {
        // A second, different size is refused before its value is read.
        if (sizeOption != nullptr && std::string_view(sizeOption) != arg)
          return badUsage(std::string(sizeOption) + " and " + name +
                          " cannot be combined: give one of --scale, --height and --width");
        // The same size option may be repeated and the last value wins: "--scale 2 --scale 3"
        // gives 3.
        sizeOption = name;
        const SolidSizing sizing = arg == "--scale"    ? SolidSizing::Scale
                                   : arg == "--height" ? SolidSizing::Height
                                                       : SolidSizing::Width;
        const OptionValue<double> size = parseSize(sizing, value);
        if (!size.error.empty()) return badUsage(size.error);
        mesh.size = size.value;
        mesh.sizing = sizing;
      }
    } else if (arg == "--smooth") {
      mesh.smooth = true;
      if (meshOption == nullptr) meshOption = "--smooth";
    } else if (arg == "--quiet") {
      options.quiet = true;
      if (meshOption == nullptr) meshOption = "--quiet";
    } else if (arg == "--ascii") {
      // Not recorded as a mesh option here; the checks after the loop handle it, because OBJ and
      // glb must refuse it as well.
      options.ascii = true;
    } else if (arg == "--info") {
      options.info = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= args.size()) return badUsage(std::string(arg) + " needs a file name");
      if (haveOutput) return badUsage("-o is given more than once");
      ++i;
      // An empty name has to be refused, since an empty options.output tells the caller to derive
      // the name from the input.
      if (args[i].empty()) return badUsage(std::string(arg) + " needs a file name");
      options.output = std::string(args[i]);
      haveOutput = true;
    } else {
      return badUsage("unknown option " + std::string(arg));
    }
  }

  if (haveOutput && options.toStdout) return badUsage("-o and --stdout cannot be combined");
  // An explicit --format wins over the ending, so "--format obj -o a.stl" writes OBJ. This must
  // come before the checks below, which depend on the final format.
  if (!options.formatGiven && haveOutput) options.format = formatOfOutput(options.output);
  if (options.info) {
    if (haveOutput || options.toStdout) return badUsage("--info writes no file: no -o or --stdout");
    // Plain --info also has Wrl here, as the default, and is allowed; only an explicit "--format
    // wrl" is an error.
    if (options.formatGiven && options.format == ExportFormat::Wrl)
      return badUsage("--info measures a mesh: --format stl, obj or glb");
  } else if (options.format == ExportFormat::Wrl) {
    // Named only when no other mesh option was given, so with "--ascii --smooth" the message
    // speaks of --smooth.
    if (meshOption == nullptr && options.ascii) meshOption = "--ascii";
    if (meshOption != nullptr)
      return badUsage(std::string(meshOption) + " is for meshes: --format stl, obj or glb");
  }
  // Wrl can still reach this line with --ascii when --info is given without a format, and it
  // passes.
  if (options.ascii && (options.format == ExportFormat::Obj || options.format == ExportFormat::Glb))
    return badUsage("--ascii is for STL only");
  if (options.inputs.empty()) return badUsage("no shape file given");
  // A single target cannot take the output of several inputs; without -o or --stdout each input
  // gets its own name from outputPathFor.
  if ((haveOutput || options.toStdout) && options.inputs.size() != 1)
    return badUsage(std::string(haveOutput ? "-o" : "--stdout") + " takes a single shape file");
  result.command = ExportCommand::Run;
  return result;
}

// Swaps the extension and keeps the directory, so the output lands beside its input:
// "pots/vase.pot" gives "pots/vase.stl" for Stl. Inputs that differ only in extension therefore
// share one output name.
std::string outputPathFor(std::string_view inputPath, ExportFormat format) {
  std::string path = withoutExtension(std::string(inputPath));
  switch (format) {
    case ExportFormat::Wrl:
      // Upper case, unlike the mesh endings; on a case-sensitive file system "vase.wrl" is a
      // different file.
      path += ".WRL";
      break;
    case ExportFormat::Stl:
      path += ".stl";
      break;
    case ExportFormat::Obj:
      path += ".obj";
      break;
    case ExportFormat::Glb:
      path += ".glb";
      break;
  }
  return path;
}

// Reduces a path to a name of visible ASCII characters without blanks, whatever bytes the file
// name holds.
std::string objectNameFor(std::string_view path) {
  std::string name = withoutExtension(baseNameOf(std::string(path)));
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Replaces control characters, the space, DEL and each byte above ASCII. "my vase.pot" becomes
    // "my_vase", and a letter that takes two bytes in UTF-8 becomes two underscores.
    if (byte <= 0x20 || byte >= 0x7f) c = '_';
  }
  // The fallback keeps the result from being empty when nothing is left of the path.
  return name.empty() ? "shape" : name;
}

std::string worldPathFor(std::string_view inputPath) {
  return outputPathFor(inputPath, ExportFormat::Wrl);
}

}  // namespace clayvane
