// The mesh options of clayvane-export's command line: values, formats picked by the output's
// ending, the default names and the object names inside the files.
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "export_test_support.h"

namespace clayvane::test {
namespace {

ExportArguments parse(std::vector<std::string_view> args) {
  return parseExportArguments(args);
}

TEST(ExportMeshOptionsTest, ReadsFormatSegmentsScaleAsciiAndInfo) {
  const ExportArguments defaults = parse({"a.pot"});
  ASSERT_EQ(defaults.command, ExportCommand::Run);
  EXPECT_EQ(defaults.options.format, ExportFormat::Wrl);
  EXPECT_EQ(defaults.options.segments, 18);
  EXPECT_EQ(defaults.options.scale, 1.0);

  const ExportArguments mesh =
      parse({"--format", "stl", "--segments", "1024", "--scale", "0.25", "--ascii", "a.pot"});
  ASSERT_EQ(mesh.command, ExportCommand::Run) << mesh.error;
  EXPECT_EQ(mesh.options.format, ExportFormat::Stl);
  EXPECT_EQ(mesh.options.segments, 1024);
  EXPECT_EQ(mesh.options.scale, 0.25);
  EXPECT_TRUE(mesh.options.ascii);
  EXPECT_FALSE(isBinaryOutput(mesh.options));

  const ExportArguments three = parse({"--segments", "3", "--scale", "1e-3", "-o", "x.glb", "a"});
  ASSERT_EQ(three.command, ExportCommand::Run) << three.error;
  EXPECT_EQ(three.options.segments, 3);
  EXPECT_EQ(three.options.scale, 1e-3);
  EXPECT_EQ(three.options.format, ExportFormat::Glb);
  EXPECT_TRUE(isBinaryOutput(three.options));

  const ExportArguments info = parse({"--info", "--segments", "40", "a.pot", "b.pot"});
  ASSERT_EQ(info.command, ExportCommand::Run) << info.error;
  EXPECT_TRUE(info.options.info);
  EXPECT_FALSE(info.options.formatGiven);
}

TEST(ExportMeshOptionsTest, TheOutputsEndingPicksTheFormatUnlessFormatIsGiven) {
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
  const ExportArguments given = parse({"-o", "v.stl", "--format", "obj", "a.pot"});
  EXPECT_EQ(given.options.format, ExportFormat::Obj);
}

TEST(ExportMeshOptionsTest, DefaultOutputsAndObjectNames) {
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Wrl), "dir/vase.WRL");
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Stl), "dir/vase.stl");
  EXPECT_EQ(outputPathFor("dir/vase.pot", ExportFormat::Obj), "dir/vase.obj");
  EXPECT_EQ(outputPathFor("d.x/vase", ExportFormat::Glb), "d.x/vase.glb");
  EXPECT_EQ(outputPathFor("a.b.pot", ExportFormat::Wrl), worldPathFor("a.b.pot"));

  EXPECT_EQ(objectNameFor("dir/vase.obj"), "vase");
  EXPECT_EQ(objectNameFor("Cup.Two.pot"), "Cup.Two");
  EXPECT_EQ(objectNameFor("my vase\t\xc3\xa9.stl"), "my_vase___");
  EXPECT_EQ(objectNameFor("dir/.stl"), "shape");
}

}  // namespace
}  // namespace clayvane::test
