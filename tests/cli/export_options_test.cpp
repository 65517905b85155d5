// clayvane-export's command line and output names, and the world text it builds from bytes.
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "cli/export_world.h"
#include "export_test_support.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

// Lets a test write its arguments as a braced list. The vector lives only for this call, while the
// literals its views point at outlive the result.
ExportArguments parse(std::vector<std::string_view> args) {
  return parseExportArguments(args);
}

TEST(ExportArgumentsTest, ReadsOptionsInAnyOrder) {
  // Options may stand between inputs, and the inputs keep their order on the command line.
  const ExportArguments parsed = parse({"a.pot", "--sync", "b.pot", "--force", "c"});
  ASSERT_EQ(parsed.command, ExportCommand::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.force);
  EXPECT_TRUE(parsed.options.sync);
  EXPECT_FALSE(parsed.options.toStdout);
  // An empty output stands for no -o, which is why an empty name after -o is refused in the next
  // test.
  EXPECT_EQ(parsed.options.output, "");
  EXPECT_EQ(parsed.options.inputs, (std::vector<std::string>{"a.pot", "b.pot", "c"}));

  const ExportArguments single = parse({"-o", "out.wrl", "a.pot"});
  ASSERT_EQ(single.command, ExportCommand::Run) << single.error;
  EXPECT_EQ(single.options.output, "out.wrl");
  EXPECT_FALSE(single.options.force);

  const ExportArguments piped = parse({"--stdout", "a.pot"});
  ASSERT_EQ(piped.command, ExportCommand::Run);
  EXPECT_TRUE(piped.options.toStdout);

  // After "--" nothing is read as an option, so even "--force" and "-" become inputs and force
  // stays off.
  const ExportArguments ended = parse({"--", "--force", "-"});
  ASSERT_EQ(ended.command, ExportCommand::Run);
  EXPECT_FALSE(ended.options.force);
  EXPECT_EQ(ended.options.inputs, (std::vector<std::string>{"--force", "-"}));

  // Help wins over the unknown option that follows it, so the line is not reported as bad usage.
  EXPECT_EQ(parse({"a.pot", "--help", "--frobnicate"}).command, ExportCommand::Help);
}

TEST(ExportArgumentsTest, RejectsBadUsageWithAReason) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // An -o at the end of the line and an -o with an empty name give one message. Options without
  // any input count as a missing shape file.
  const std::vector<Case> cases = {
      {{}, "no shape file given"},
      {{"--force", "--sync"}, "no shape file given"},
      {{"-o", "x", "a", "b"}, "-o takes a single shape file"},
      {{"--stdout", "a", "b"}, "--stdout takes a single shape file"},
      {{"-o", "x", "--stdout", "a"}, "-o and --stdout cannot be combined"},
      {{"a", "-o"}, "-o needs a file name"},
      {{"-o", "", "a"}, "-o needs a file name"},
      {{"-o", "x", "-o", "y", "a"}, "-o is given more than once"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--forced", "a"}, "unknown option --forced"},
  };
  for (const Case& c : cases) {
    const ExportArguments parsed = parse(c.args);
    EXPECT_EQ(parsed.command, ExportCommand::BadUsage) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(WorldPathTest, ReplacesTheLastExtensionOfTheBaseName) {
  // Only what follows the last dot of the base name is replaced, so Cup.Two.pot keeps ".Two". A
  // final dot counts as an empty extension and is not doubled. The new ending is in capitals
  // whatever the case of the old one.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"vase.pot", "vase.WRL"},
      {"VASE.POT", "VASE.WRL"},
      {"dir/vase.pot", "dir/vase.WRL"},
      {"/abs/dir/Cup.Two.pot", "/abs/dir/Cup.Two.WRL"},
      {"noext", "noext.WRL"},
      {"dir.d/noext", "dir.d/noext.WRL"},  // a dot in the directory is not an extension
      {"./vase", "./vase.WRL"},
      {"trailing.", "trailing.WRL"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(worldPathFor(input), expected) << input;
}

TEST(WorldTextTest, AppendsTheProgramsWorldOrLeavesTheTextAlone) {
  const Profile two = profileOf({{100, 50}, {100, 150}});
  const std::vector<std::uint8_t> bytes = encodeShapeFile(two);
  // Text already present shows that the world is appended, and in the failing calls below that
  // nothing was added before the refusal.
  std::string text = "kept";
  std::string reason;
  ASSERT_TRUE(appendWorldText(bytes, text, reason)) << reason;
  EXPECT_EQ(text, "kept" + programWorld(two));

  // A whole vertex, so the length is in order and only the count is refused.
  const std::vector<std::uint8_t> one = encodeShapeFile(profileOf({{10, 10}}));
  text = "kept";
  EXPECT_FALSE(appendWorldText(one, text, reason));
  EXPECT_EQ(reason, "at least 2 vertices are needed to make a world, the file holds 1");
  EXPECT_EQ(text, "kept");

  // A vertex takes 12 bytes, so 18 of the 24 bytes are one and a half vertices. The text is not
  // reset first: it still holds "kept" from the refusal above.
  EXPECT_FALSE(appendWorldText(std::span(bytes).first(18), text, reason));
  EXPECT_EQ(reason, "18 bytes do not make whole vertices");
  EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace clayvane::test
