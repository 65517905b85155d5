// The value checks of the exporter's mesh options, shared by its command line and the page: each
// good text's value, and each bad text's message, which the command line prints word for word.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/export_options.h"

namespace clayvane::test {
namespace {

// One text for one option: the value it gives, or the message that refuses it.
struct ValueCase {
  // Compared as a whole string, dashes included, both by check() and by the command-line test
  // below.
  std::string_view option;  // the command line's option
  std::string_view text;
  // The alternative held decides how a row is tested: a number for an accepted text, a message for
  // a refused one. A string literal converts to the string_view; an int or a scoped enum would not
  // convert to the double, as variant rejects narrowing, so rows write 40.0 or go through num.
  std::variant<double, std::string_view> expected;
};

// The option's check as a number (an enum as its underlying value), or its message.
OptionValue<double> check(std::string_view option, std::string_view text) {
  // Generic because the checks return OptionValue of different types. The error is carried over
  // beside the cast value, so a refusal survives the conversion; its value is then of no interest.
  const auto asNumber = [](const auto& parsed) {
    return OptionValue<double>{static_cast<double>(parsed.value), parsed.error};
  };
  if (option == "--format") return asNumber(parseFormat(text));
  if (option == "--aspect") return asNumber(parseAspect(text));
  // Tolerances and sizes come back as doubles already and need no conversion.
  if (option == "--tolerance") return parseTolerance(text);
  if (option == "--segments") return asNumber(parseSegments(text));
  if (option == "--scale") return parseSize(SolidSizing::Scale, text);
  if (option == "--height") return parseSize(SolidSizing::Height, text);
  // Whatever option is not named above ends here as a width. A row for a new option needs its own
  // branch, or its text is measured against the width's rule and message.
  return parseSize(SolidSizing::Width, text);
}

// Brings enum constants and integer limits to the double that check() returns.
constexpr auto num = [](auto value) { return static_cast<double>(value); };

// Both tests walk this one table, built on the first call. Its views point at string literals, so
// they stay valid for the whole program.
const std::vector<ValueCase>& valueCases() {
  // Several rows stand on an edge of a rule. Both ends of a range belong to it: 0.001 and 10 pass,
  // 0.0009 and 10.5 do not. Segments may have leading zeros up to four digits in all, so 0040 is
  // 40 while 00040 is refused. "4O" ends in a letter, "1e999" is too large for a double, and " 1"
  // puts two spaces after "not", since the message repeats the text unchanged.
  static const std::vector<ValueCase> cases = {
      {"--format", "wrl", num(ExportFormat::Wrl)},
      {"--format", "stl", num(ExportFormat::Stl)},
      {"--format", "obj", num(ExportFormat::Obj)},
      {"--format", "glb", num(ExportFormat::Glb)},
      {"--format", "STL", "--format takes wrl, stl, obj or glb, not STL"},
      {"--format", "gltf", "--format takes wrl, stl, obj or glb, not gltf"},
      {"--format", "", "--format takes wrl, stl, obj or glb, not "},

      {"--aspect", "screen", num(SolidAspect::Screen)},
      {"--aspect", "square", num(SolidAspect::Square)},
      {"--aspect", "Square", "--aspect takes screen or square, not Square"},
      {"--aspect", "wide", "--aspect takes screen or square, not wide"},

      {"--tolerance", "0.001", 0.001},
      {"--tolerance", "10", 10.0},
      {"--tolerance", "0.2", 0.2},
      {"--tolerance", "5e-2", 0.05},
      {"--tolerance", "0", "--tolerance takes millimetres from 0.001 to 10, not 0"},
      {"--tolerance", "0.0009", "--tolerance takes millimetres from 0.001 to 10, not 0.0009"},
      {"--tolerance", "10.5", "--tolerance takes millimetres from 0.001 to 10, not 10.5"},
      {"--tolerance", "-1", "--tolerance takes millimetres from 0.001 to 10, not -1"},
      {"--tolerance", "", "--tolerance takes millimetres from 0.001 to 10, not "},
      {"--tolerance", " 1", "--tolerance takes millimetres from 0.001 to 10, not  1"},
      {"--tolerance", "1mm", "--tolerance takes millimetres from 0.001 to 10, not 1mm"},
      {"--tolerance", "nan", "--tolerance takes millimetres from 0.001 to 10, not nan"},

      {"--segments", "3", num(kMinSolidSegments)},
      {"--segments", "1024", num(kMaxSolidSegments)},
      {"--segments", "40", 40.0},
      {"--segments", "0040", 40.0},
      {"--segments", "2", "--segments takes a whole number from 3 to 1024, not 2"},
      {"--segments", "1025", "--segments takes a whole number from 3 to 1024, not 1025"},
      {"--segments", "4O", "--segments takes a whole number from 3 to 1024, not 4O"},
      {"--segments", "40.0", "--segments takes a whole number from 3 to 1024, not 40.0"},
      {"--segments", "+40", "--segments takes a whole number from 3 to 1024, not +40"},
      {"--segments", "00040", "--segments takes a whole number from 3 to 1024, not 00040"},
      {"--segments", "", "--segments takes a whole number from 3 to 1024, not "},

      {"--scale", "0.25", 0.25},
      {"--scale", "1e-3", 0.001},
      {"--height", "120", 120.0},
      {"--width", "80.5", 80.5},
      {"--scale", "0", "--scale takes a positive number, not 0"},
      {"--height", "-5", "--height takes a positive number, not -5"},
      {"--height", "", "--height takes a positive number, not "},
      {"--width", "wide", "--width takes a positive number, not wide"},
      {"--width", "inf", "--width takes a positive number, not inf"},
      {"--width", "1e999", "--width takes a positive number, not 1e999"},
      {"--height", "120 ", "--height takes a positive number, not 120 "},
  };
  return cases;
}

// Ties check() to the table; the next test then ties the command line to check(), so the expected
// words and numbers are written down once.
TEST(ExportOptionValuesTest, EachTextGivesItsValueOrTheToolsMessage) {
  for (const ValueCase& c : valueCases()) {
    const OptionValue<double> got = check(c.option, c.text);
    const std::string label = std::string(c.option) + " '" + std::string(c.text) + "'";
    // Null when the row holds a message, which sends it to the other branch.
    if (const double* value = std::get_if<double>(&c.expected)) {
      EXPECT_EQ(got.error, "") << label;
      // Exact equality works because the text and the literal name the same decimal and round to
      // the same double, as "5e-2" and 0.05 do.
      EXPECT_EQ(got.value, *value) << label;
    } else {
      // Only the message counts for a refused text; the value beside it is left unchecked.
      EXPECT_EQ(got.error, std::get<std::string_view>(c.expected)) << label;
    }
  }
}

// The command line takes each value through the same check: the same value, the same words.
TEST(ExportOptionValuesTest, TheCommandLineReadsEachTextTheSameWay) {
  for (const ValueCase& c : valueCases()) {
    // The quotes make an empty text or a trailing blank visible in a failure.
    const std::string label = std::string(c.option) + " '" + std::string(c.text) + "'";
    std::vector<std::string_view> args;
    // The other options are tried with a mesh format, while a --format row supplies its own. For
    // --scale 0.25 the line becomes --format stl --scale 0.25 a.pot.
    if (c.option != "--format") args = {"--format", "stl"};
    // The input name completes the command line; without one the parser would report a missing
    // shape file instead of judging the value.
    args.insert(args.end(), {c.option, c.text, "a.pot"});
    const ExportArguments parsed = parseExportArguments(args);
    const OptionValue<double> got = check(c.option, c.text);
    // The expectation comes from check() rather than from the row, so a difference here means that
    // the two ways of reading a text have parted.
    if (!got.error.empty()) {
      EXPECT_EQ(parsed.command, ExportCommand::BadUsage) << label;
      EXPECT_EQ(parsed.error, got.error) << label;
      continue;
    }
    if (c.option == "--format") {
      // wrl is a world: only the format is left to compare.
      ASSERT_EQ(parsed.command, ExportCommand::Run) << label << ": " << parsed.error;
      EXPECT_EQ(static_cast<double>(parsed.options.format), got.value) << label;
      continue;
    }
    // A failed ASSERT leaves the whole test, so the rows after it are not tried.
    ASSERT_EQ(parsed.command, ExportCommand::Run) << label << ": " << parsed.error;
    const SolidOptions& mesh = parsed.options.mesh;
    // The last branch serves --scale, --height and --width, which share the one size field.
    const double read = c.option == "--aspect"      ? static_cast<double>(mesh.aspect)
                        : c.option == "--tolerance" ? mesh.tolerance
                        : c.option == "--segments"  ? static_cast<double>(mesh.segments)
                                                    : mesh.size;
    EXPECT_EQ(read, got.value) << label;
    // As the three share a field, the number alone cannot tell them apart: --height 120 must give
    // size 120 and also a sizing whose name is --height.
    if (c.option == "--scale" || c.option == "--height" || c.option == "--width") {
      EXPECT_EQ(sizeOptionName(mesh.sizing), c.option) << label;
    }
  }
}

}  // namespace
}  // namespace clayvane::test
