// Decimal text of indices and coordinates: exact rounding, signs, widths, huge magnitudes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vrml/number_format.h"
#include "vrml/vrml_text.h"

namespace clayvane {
namespace {

TEST(FormatInt, PlainDecimal) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {233, "233"},
      {-5, "-5"},
      {-1, "-1"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {1000000, "1000000"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatInt(c.value), c.text) << c.value;
}

TEST(FormatCoordinate, RoundsTheExactBinaryValueHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      // Zero and the sign of values that round to zero.
      {0.0, " 0.0"},
      {-0.0, " 0.0"},
      {0.04, " 0.0"},
      {-0.04, "-0.0"},
      {-0.00001, "-0.0"},
      {0.0000855, " 0.0"},
      {-0.0000427, "-0.0"},
      {5e-324, " 0.0"},
      {-5e-324, "-0.0"},
      // Ties that are exact in binary go away from zero.
      {0.25, " 0.3"},
      {-0.25, "-0.3"},
      {12.75, "12.8"},
      {-0.75, "-0.8"},
      {0.05, " 0.1"},  // 0.05000000000000000277...
      {0.15, " 0.1"},  // 0.14999999999999999444...
      {0.35, " 0.3"},  // 0.34999999999999997780...
      {0.45, " 0.5"},  // 0.45000000000000001110...
      {1.45, " 1.4"},  // 1.44999999999999995559...
      {2.675, " 2.7"},
      // Widths of at least 4, never cut.
      {1.0, " 1.0"},
      {-1.0, "-1.0"},
      {34.2024, "34.2"},
      {150.0, "150.0"},
      {-99.99999, "-100.0"},
      {-99.94, "-99.9"},
      {9.96, "10.0"},
      {999.95, "1000.0"},  // 999.950000000000045...
      {1023.96, "1024.0"},
      {-1023.94, "-1023.9"},
      {1024.05, "1024.0"},  // 1024.049999999999954...
      {-4096.25, "-4096.3"},
      // Around and beyond the 64-bit range of tenths.
      {2251799813685248.5, "2251799813685248.5"},
      {1125899906842624.25, "1125899906842624.3"},
      {-1125899906842624.75, "-1125899906842624.8"},
      {562949953421312.375, "562949953421312.4"},
      {576460752303423488.0, "576460752303423488.0"},
      {1152921504606847232.0, "1152921504606847232.0"},
      {1e20, "100000000000000000000.0"},
      {1.7014118346031449e+38, "170141183460314489226776631181521715200.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatCoordinate(c.value), c.text) << c.value;
}

// The general writer on its own, over the cases where the C library's text differs from the
// rule (ties to even, the sign of zero) and at the ends of the range; the magnitudes below 1024
// never reach it from formatCoordinate.
TEST(FormatCoordinate, GeneralWriterKeepsTheTieAndZeroRules) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      // Negative zero and what rounds to zero.
      {-0.0, " 0.0"},
      {0.0, " 0.0"},
      {-0.04, "-0.0"},
      {4.9406564584124654e-324, " 0.0"},
      {-4.9406564584124654e-324, "-0.0"},
      {2.2250738585072014e-308, " 0.0"},
      {0.049999999999999996, " 0.0"},
      // Exact halves of a tenth go away from zero where the C library would go to even.
      {0.25, " 0.3"},
      {-0.25, "-0.3"},
      {0.75, " 0.8"},
      {2.25, " 2.3"},
      {-6.75, "-6.8"},
      {1024.25, "1024.3"},
      {-1024.75, "-1024.8"},
      {8192.65, "8192.6"},  // 8192.6499999999996362...: below the half
      {1125899906842624.25, "1125899906842624.3"},
      {-2251799813685247.75, "-2251799813685247.8"},
      // Neighbours of a half keep their own rounding.
      {0.25000000000000006, " 0.3"},
      {0.24999999999999997, " 0.2"},
      // Large magnitudes, whole numbers from 2^53 on.
      {9007199254740993.0, "9007199254740992.0"},
      {1e20, "100000000000000000000.0"},
      {-1.7014118346031449e+38, "-170141183460314489226776631181521715200.0"},
      {3.4028236692093846e+38, "340282366920938463463374607431768211456.0"},
      // Non-finite values.
      {std::numeric_limits<double>::infinity(), " inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), " nan"},
      {-std::numeric_limits<double>::quiet_NaN(), " nan"},
  };
  for (const Case& c : cases) {
    std::array<char, numberformat::kMaxCoordinateChars> buffer{};
    char* const end = numberformat::writeCoordinateGeneral(buffer.data(), c.value);
    EXPECT_EQ(std::string(buffer.data(), end), c.text) << c.value;
    EXPECT_EQ(formatCoordinate(c.value), c.text) << c.value;
  }
}

TEST(FormatCoordinate, LargestDoubleIsWrittenInFull) {
  const std::string expected =
      "-1797693134862315708145274237317043567980705675258449965989174768031572607800285"
      "38760589558632766878171540458953514382464234321326889464182768467546703537516986"
      "04991057655128207624549009038932894407586850845513394230458323690322294816580855"
      "9332123348274797826204144723168738177180919299881250404026184124858368.0";
  EXPECT_EQ(formatCoordinate(-std::numeric_limits<double>::max()), expected);
}

TEST(FormatCoordinate, NonFiniteValuesHaveADefinedText) {
  EXPECT_EQ(formatCoordinate(std::numeric_limits<double>::quiet_NaN()), " nan");
  EXPECT_EQ(formatCoordinate(std::numeric_limits<double>::infinity()), " inf");
  EXPECT_EQ(formatCoordinate(-std::numeric_limits<double>::infinity()), "-inf");
}

// Reference: the C library's exact decimal expansion, rounded by hand at the first decimal.
std::string referenceCoordinate(double value) {
  std::vector<char> buffer(1500);
  std::snprintf(buffer.data(), buffer.size(), "%.1080f", std::fabs(value));
  std::string digits(buffer.data());
  const std::size_t point = digits.find('.');
  const bool up = digits[point + 2] >= '5';
  std::string kept = digits.substr(0, point) + digits.substr(point + 1, 1);
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  std::string text = kept.substr(0, kept.size() - 1) + "." + kept.back();
  if (value < 0) text.insert(text.begin(), '-');
  while (text.size() < 4) text.insert(text.begin(), ' ');
  return text;
}

TEST(FormatCoordinate, AgreesWithTheExactDecimalExpansion) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> small(-2000.0, 2000.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> binaryExponent(-60, 80);
  std::uniform_int_distribution<int> tenths(-100000, 100000);
  for (int i = 0; i < 3000; ++i) {
    // Arbitrary bit patterns cover every magnitude, the scaled ones the magnitudes around the
    // 64-bit limit of tenths; the others sit in the profile's range and near ties of tenths.
    const double any = std::bit_cast<double>(random());
    const double scaled = std::ldexp(unit(random), binaryExponent(random));
    const double near = small(random);
    const double tie = (tenths(random) + 0.5) / 10.0;
    for (double value :
         {any, scaled, near, tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
      if (!std::isfinite(value)) continue;
      ASSERT_EQ(formatCoordinate(value), referenceCoordinate(value)) << value;
    }
  }
}

}  // namespace
}  // namespace clayvane
