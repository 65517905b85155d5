// The mesh options of clayvane-export's command line: values, formats picked by the output's
// ending, the default names and the object names inside the files.
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "export_test_support.h"

namespace clayvane::test {
namespace {

// Gives the tests' braced lists a vector to become. The vector is gone when this returns, but its
// views name string literals, which last as long as the program, so the result may be read
// afterwards even where it refers to the arguments' text.
ExportArguments parse(std::vector<std::string_view> args) {
  return parseExportArguments(args);
}

TEST(ExportMeshOptionsTest, ReadsFormatSegmentsScaleAsciiAndInfo) {
  const ExportArguments defaults = parse({"a.pot"});
  // A failed parse leaves nothing worth comparing in the options, so the test stops here instead
  // of adding a string of misleading failures.
  ASSERT_EQ(defaults.command, ExportCommand::Run);
  EXPECT_EQ(defaults.options.format, ExportFormat::Wrl);
  EXPECT_EQ(defaults.options.mesh.segments, 0);  // chosen by the tolerance
  EXPECT_EQ(defaults.options.mesh.sizing, SolidSizing::Scale);
  EXPECT_EQ(defaults.options.mesh.size, 1.0);
  EXPECT_EQ(defaults.options.mesh.aspect, SolidAspect::Screen);
  EXPECT_EQ(defaults.options.mesh.tolerance, 0.05);
  EXPECT_FALSE(defaults.options.mesh.smooth);
  EXPECT_FALSE(defaults.options.quiet);

  const ExportArguments mesh =
      parse({"--format", "stl", "--segments", "1024", "--scale", "0.25", "--ascii", "a.pot"});
  ASSERT_EQ(mesh.command, ExportCommand::Run) << mesh.error;
  EXPECT_EQ(mesh.options.format, ExportFormat::Stl);
  EXPECT_EQ(mesh.options.mesh.segments, 1024);
  EXPECT_EQ(mesh.options.mesh.size, 0.25);
  EXPECT_TRUE(mesh.options.ascii);
  EXPECT_FALSE(isBinaryOutput(mesh.options));

  // Neither mesh option has a mesh format to belong to until -o x.glb is reached, so whether they
  // are allowed can be judged only once the whole line has been read.
  const ExportArguments three = parse({"--segments", "3", "--scale", "1e-3", "-o", "x.glb", "a"});
  ASSERT_EQ(three.command, ExportCommand::Run) << three.error;
  EXPECT_EQ(three.options.mesh.segments, 3);
  // Compared exactly: 1e-3 has no exact binary form, so the parser must round the text to the same
  // double the compiler does.
  EXPECT_EQ(three.options.mesh.size, 1e-3);
  EXPECT_EQ(three.options.format, ExportFormat::Glb);
  EXPECT_TRUE(isBinaryOutput(three.options));

  // With --info a mesh option is accepted though no format is named, and none is recorded as
  // given.
  const ExportArguments info = parse({"--info", "--segments", "40", "a.pot", "b.pot"});
  ASSERT_EQ(info.command, ExportCommand::Run) << info.error;
  EXPECT_TRUE(info.options.info);
  EXPECT_FALSE(info.options.formatGiven);
}

TEST(ExportMeshOptionsTest, ReadsAspectSizeToleranceSmoothAndQuiet) {
  struct Case {
    std::vector<std::string_view> args;
    SolidAspect aspect;
    SolidSizing sizing;
    // One number whose meaning depends on sizing: --height 120 gives Height with 120, --scale 0.25
    // gives Scale with 0.25.
    double size;
    double tolerance;
    bool smooth;
    bool quiet;
  };
  // The tolerances 0.001 and 10 are the two ends of the accepted range and are themselves
  // accepted. In the last row --scale is given twice, which is no conflict: the later 0.25
  // replaces 0.5.
  const Case cases[] = {
      {{"--format", "stl", "--aspect", "square", "a"},
       SolidAspect::Square,
       SolidSizing::Scale,
       1.0,
       0.05,
       false,
       false},
      {{"--format", "stl", "--height", "120", "a"},
       SolidAspect::Screen,
       SolidSizing::Height,
       120.0,
       0.05,
       false,
       false},
      {{"--format", "obj", "--width", "80.5", "--aspect", "screen", "a"},
       SolidAspect::Screen,
       SolidSizing::Width,
       80.5,
       0.05,
       false,
       false},
      {{"--format", "glb", "--tolerance", "0.001", "--smooth", "a"},
       SolidAspect::Screen,
       SolidSizing::Scale,
       1.0,
       0.001,
       true,
       false},
      {{"--info", "--tolerance", "10", "--quiet", "a"},
       SolidAspect::Screen,
       SolidSizing::Scale,
       1.0,
       10.0,
       false,
       true},
      {{"-o", "v.stl", "--scale", "0.5", "--scale", "0.25", "a"},
       SolidAspect::Screen,
       SolidSizing::Scale,
       0.25,
       0.05,
       false,
       false},
  };
  // Every field is compared in every row, so a row also shows that the options it does not give
  // keep their defaults.
  for (const Case& c : cases) {
    const ExportArguments parsed = parse(c.args);
    ASSERT_EQ(parsed.command, ExportCommand::Run) << parsed.error;
    EXPECT_EQ(parsed.options.mesh.aspect, c.aspect);
    EXPECT_EQ(parsed.options.mesh.sizing, c.sizing);
    EXPECT_EQ(parsed.options.mesh.size, c.size);
    EXPECT_EQ(parsed.options.mesh.tolerance, c.tolerance);
    EXPECT_EQ(parsed.options.mesh.smooth, c.smooth);
    EXPECT_EQ(parsed.options.quiet, c.quiet);
  }
}

TEST(ExportMeshOptionsTest, SizeAspectToleranceAndSmoothErrorsAreUsageErrors) {
  // The value and conflict rows name a mesh format, so that nothing but the value or the pair can
  // be refused. The later rows reach a world format in three ways: by default, by --format wrl and
  // by the ending of x.wrl. The tolerances lie just outside the range whose ends the test above
  // accepts.
  const std::pair<std::vector<std::string_view>, const char*> cases[] = {
      {{"--format", "stl", "--height", "100", "--width", "80", "a"},
       "--height and --width cannot be combined: give one of --scale, --height and --width"},
      {{"--format", "stl", "--scale", "2", "--height", "80", "a"},
       "--scale and --height cannot be combined: give one of --scale, --height and --width"},
      {{"--format", "stl", "--width", "0", "a"}, "--width takes a positive number, not 0"},
      {{"--format", "stl", "--aspect", "wide", "a"}, "--aspect takes screen or square, not wide"},
      {{"--format", "stl", "--tolerance", "0.0009", "a"},
       "--tolerance takes millimetres from 0.001 to 10, not 0.0009"},
      {{"--format", "stl", "--tolerance", "10.5", "a"},
       "--tolerance takes millimetres from 0.001 to 10, not 10.5"},
      {{"--aspect", "square", "a"}, "--aspect is for meshes: --format stl, obj or glb"},
      {{"--height", "100", "a"}, "--height is for meshes: --format stl, obj or glb"},
      {{"--format", "wrl", "--smooth", "a"}, "--smooth is for meshes: --format stl, obj or glb"},
      {{"--tolerance", "1", "-o", "x.wrl", "a"},
       "--tolerance is for meshes: --format stl, obj or glb"},
      {{"--quiet", "a"}, "--quiet is for meshes: --format stl, obj or glb"},
  };
  for (const auto& [args, error] : cases) {
    const ExportArguments parsed = parse(args);
    EXPECT_EQ(parsed.command, ExportCommand::BadUsage) << error;
    EXPECT_EQ(parsed.error, error);
  }
}

TEST(ExportMeshOptionsTest, TheOutputsEndingPicksTheFormatUnlessFormatIsGiven) {
  // Letter case is ignored, but the whole ending of the last path component must match: stlx and
  // gltf are not near enough, a bare "stl" has no dot, and the dot in d.stl/v belongs to the
  // directory. Whatever is not recognised falls back to Wrl without an error.
  const std::pair<const char*, ExportFormat> cases[] = {
      {"v.stl", ExportFormat::Stl}, {"v.STL", ExportFormat::Stl},   {"v.Obj", ExportFormat::Obj},
      {"v.gLb", ExportFormat::Glb}, {"v.wrl", ExportFormat::Wrl},   {"v.stlx", ExportFormat::Wrl},
      {"stl", ExportFormat::Wrl},   {"d.stl/v", ExportFormat::Wrl}, {"v.gltf", ExportFormat::Wrl},
  };
  for (const auto& [output, format] : cases) {
    const ExportArguments parsed = parse({"-o", output, "a.pot"});
    ASSERT_EQ(parsed.command, ExportCommand::Run) << output << ": " << parsed.error;
    EXPECT_EQ(parsed.options.format, format) << output;
  }
  // The ending says STL and --format says OBJ: the explicit choice wins.
  const ExportArguments given = parse({"-o", "v.stl", "--format", "obj", "a.pot"});
  EXPECT_EQ(given.options.format, ExportFormat::Obj);
}

TEST(ExportMeshOptionsTest, DefaultOutputsAndObjectNames) {
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Wrl), "dir/vase.WRL");
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Stl), "dir/vase.stl");
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Obj), "dir/vase.obj");
  // The name has no ending of its own, so one is added; cutting at the last dot of the whole path
  // would damage the directory d.x.
  EXPECT_EQ(outputPathFor("d.x/vase", ExportFormat::Glb), "d.x/vase.glb");
  // Just the last ending is replaced, and the world format must agree with the function that names
  // worlds alone.
  EXPECT_EQ(outputPathFor("a.b.pot", ExportFormat::Wrl), worldPathFor("a.b.pot"));

  EXPECT_EQ(objectNameFor("dir/vase.obj"), "vase");
  EXPECT_EQ(objectNameFor("Cup.Two.pot"), "Cup.Two");
  // Replacement goes byte by byte: the space becomes one underscore, then the tab and the two
  // bytes of the UTF-8 letter become three more.
  EXPECT_EQ(objectNameFor("my vase\t\xc3\xa9.stl"), "my_vase___");
  // Nothing is left once the directory and the ending are removed, so a fixed name stands in for
  // the empty one.
  EXPECT_EQ(objectNameFor("dir/.stl"), "shape");
}

}  // namespace
}  // namespace clayvane::test
