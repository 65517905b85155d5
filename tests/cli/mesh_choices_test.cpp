// The page's mesh choices: each good set gives the options that clayvane-export reads from the
// same choices spelt as its command line, and each bad one the message the page shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/mesh_choices.h"

namespace clayvane::test {
namespace {

// The panel as it starts: STL, the screen's proportions, the scale of 1, the default tolerance.
MeshChoices defaults() {
  // The size stays unset here: with sizing "scale" that stands for the scale of 1, while "height"
  // and "width" refuse to go without one.
  MeshChoices choices;
  choices.format = "stl";
  choices.aspect = "screen";
  choices.sizing = "scale";
  choices.sectors = "tolerance";
  // The value is kept as typed text, and sectors decides how it is read. A case that only switches
  // sectors to "segments" therefore still carries 0.05, which is not a whole number.
  choices.sectorsValue = "0.05";
  return choices;
}

// The options that the choices' result and the command line must agree on.
void expectSameOptions(const ExportOptions& got, const ExportOptions& want,
                       const std::string& label) {
  // EXPECT rather than ASSERT, so one failing case lists every field that differs, and the label
  // says which command line it was.
  EXPECT_EQ(got.format, want.format) << label;
  // The choices always name a format, so every row's arguments spell out --format too, even for
  // stl.
  EXPECT_EQ(got.formatGiven, want.formatGiven) << label;
  EXPECT_EQ(got.quiet, want.quiet) << label;
  EXPECT_EQ(got.ascii, want.ascii) << label;
  EXPECT_EQ(got.info, want.info) << label;
  EXPECT_EQ(got.mesh.aspect, want.mesh.aspect) << label;
  EXPECT_EQ(got.mesh.sizing, want.mesh.sizing) << label;
  EXPECT_EQ(got.mesh.size, want.mesh.size) << label;
  EXPECT_EQ(got.mesh.segments, want.mesh.segments) << label;
  // Exact equality works for doubles here because both sides start from the same digits, or from
  // the same default when one side leaves the value out.
  EXPECT_EQ(got.mesh.tolerance, want.mesh.tolerance) << label;
  EXPECT_EQ(got.mesh.smooth, want.mesh.smooth) << label;
}

TEST(MeshChoicesTest, EachChoiceGivesTheCommandLinesOptions) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing. Each one edits a
    // fresh copy of the defaults, so a row states only what differs from them.
    void (*change)(MeshChoices&);
    std::vector<std::string_view> args;  // the tool's arguments for the same choices
  };
  // Only the first row spells out --tolerance 0.05. Others leave it out while the choices still
  // hold "0.05", so they also pin the tool's own default to the panel's.
  const Case cases[] = {
      {[](MeshChoices&) {}, {"--format", "stl", "--tolerance", "0.05"}},
      {[](MeshChoices& c) { c.format = "obj"; }, {"--format", "obj"}},
      {[](MeshChoices& c) { c.format = "glb"; }, {"--format", "glb"}},
      {[](MeshChoices& c) { c.aspect = "square"; }, {"--format", "stl", "--aspect", "square"}},
      {[](MeshChoices& c) {
         // The same size field serves all three sizings: 120 with "height" must come out as
         // --height 120, not as a scale.
         c.sizing = "height";
         c.size = "120";
       },
       {"--format", "stl", "--height", "120"}},
      {[](MeshChoices& c) {
         c.sizing = "width";
         c.size = "80.5";
       },
       {"--format", "stl", "--width", "80.5"}},
      {[](MeshChoices& c) { c.size = "0.25"; }, {"--format", "stl", "--scale", "0.25"}},
      {[](MeshChoices& c) { c.sectorsValue = "0.2"; }, {"--format", "stl", "--tolerance", "0.2"}},
      {[](MeshChoices& c) { c.sectorsValue.reset(); }, {"--format", "stl"}},
      {[](MeshChoices& c) {
         c.sectors = "segments";
         c.sectorsValue = "40";
       },
       {"--format", "stl", "--segments", "40"}},
      {[](MeshChoices& c) { c.smooth = true; }, {"--format", "stl", "--smooth"}},
      {[](MeshChoices& c) { c.quiet = true; }, {"--format", "stl", "--quiet"}},
      {[](MeshChoices& c) {
         c.format = "glb";
         c.aspect = "square";
         c.sizing = "width";
         c.size = "80";
         c.sectors = "segments";
         // 3 is the lowest count of segments accepted.
         c.sectorsValue = "3";
         c.smooth = true;
         c.quiet = true;
       },
       {"--format", "glb", "--aspect", "square", "--width", "80", "--segments", "3", "--smooth",
        "--quiet"}},
  };
  for (const Case& c : cases) {
    MeshChoices choices = defaults();
    c.change(choices);
    std::vector<std::string_view> args = c.args;
    std::string label;
    for (const std::string_view arg : args) label += std::string(arg) + " ";
    // Added after the label is built, so failure messages show only the options under test.
    args.emplace_back("a.pot");
    const ExportArguments tool = parseExportArguments(args);
    // A row whose own arguments don't parse has nothing to compare with, so the test stops here
    // and prints the tool's error.
    ASSERT_EQ(tool.command, ExportCommand::Run) << label << tool.error;
    const OptionValue<ExportOptions> got = exportOptionsFor(choices);
    // An empty error means success; the value is compared only after that.
    ASSERT_EQ(got.error, "") << label;
    expectSameOptions(got.value, tool.options, label);
  }
}

// Every refusal the page can meet: typed numbers the tool refuses, and choices that no panel
// offers.
TEST(MeshChoicesTest, EachBadChoiceIsRefusedWithItsMessage) {
  struct Case {
    void (*change)(MeshChoices&);
    // The whole message, compared for equality, including the refused text at its end. For an
    // empty input it therefore ends in "not " with the trailing space.
    std::string_view message;
  };
  const Case cases[] = {
      {[](MeshChoices& c) { c.format = "wrl"; }, "not a mesh format"},
      {[](MeshChoices& c) { c.format = "STL"; }, "--format takes wrl, stl, obj or glb, not STL"},
      {[](MeshChoices& c) { c.format = ""; }, "--format takes wrl, stl, obj or glb, not "},
      {[](MeshChoices& c) { c.aspect = "wide"; }, "--aspect takes screen or square, not wide"},
      {[](MeshChoices& c) { c.sizing = "depth"; },
       "the size takes scale, height or width, not depth"},
      {[](MeshChoices& c) { c.sizing = "--height"; },
       "the size takes scale, height or width, not --height"},
      {[](MeshChoices& c) { c.sizing = "height"; }, "--height needs a value"},
      {[](MeshChoices& c) { c.sizing = "width"; }, "--width needs a value"},
      {[](MeshChoices& c) {
         c.sizing = "height";
         c.size = "-5";
       },
       "--height takes a positive number, not -5"},
      {[](MeshChoices& c) {
         c.sizing = "width";
         c.size = "wide";
       },
       "--width takes a positive number, not wide"},
      {[](MeshChoices& c) { c.size = "0"; }, "--scale takes a positive number, not 0"},
      {[](MeshChoices& c) { c.sectorsValue = "0"; },
       "--tolerance takes millimetres from 0.001 to 10, not 0"},
      {[](MeshChoices& c) { c.sectorsValue = ""; },
       "--tolerance takes millimetres from 0.001 to 10, not "},
      {[](MeshChoices& c) { c.sectors = "segments"; },
       "--segments takes a whole number from 3 "
       "to 1024, not 0.05"},
      {[](MeshChoices& c) {
         c.sectors = "segments";
         // An unset value is refused for segments, whereas an unset tolerance falls back to its
         // default.
         c.sectorsValue.reset();
       },
       "--segments needs a value"},
      {[](MeshChoices& c) {
         c.sectors = "segments";
         // One past the upper limit of 1024.
         c.sectorsValue = "1025";
       },
       "--segments takes a whole number from 3 to 1024, not 1025"},
      {[](MeshChoices& c) { c.sectors = "sides"; },
       "the sectors take tolerance or segments, not sides"},
      // The first bad choice in the command line's order is the one reported.
      {[](MeshChoices& c) {
         // Either change alone is refused with its own message; together, only the aspect's may
         // appear.
         c.aspect = "wide";
         c.sectorsValue = "0";
       },
       "--aspect takes screen or square, not wide"},
  };
  for (const Case& c : cases) {
    MeshChoices choices = defaults();
    c.change(choices);
    // Accepted choices give an empty error, which matches no row, so a bad choice that slips
    // through fails here too.
    EXPECT_EQ(exportOptionsFor(choices).error, c.message);
  }
}

}  // namespace
}  // namespace clayvane::test
