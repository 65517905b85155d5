// The 6-byte real: worked values, exact decoding, nearest rounding, round trips and range ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "shapefile/real48.h"

namespace clayvane {
namespace {

// The exponent byte is biased by 129. The highest, 255, gives 2^126, and with all 39 fraction bits
// set the factor is 2 - 2^-39. The lowest for a nonzero value is 1, which gives 2^-128.
const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
const double kSmallest = std::ldexp(1.0, -128);
constexpr Real48 kLargestBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
// The sign is the top bit of the last byte, so the negative differs from the positive only in 0xFF
// against 0x7F.
constexpr Real48 kNegativeLargestBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Real48 kSmallestBytes{0x01, 0, 0, 0, 0, 0};
constexpr Real48 kZeroBytes{};

TEST(Real48, WorkedValuesBothWays) {
  struct Case {
    double value;
    Real48 bytes;
  };
  const Case cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {2.0, {0x82, 0, 0, 0, 0, 0}},
      {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {320.0, {0x89, 0, 0, 0, 0, 0x20}},
      {349.0, {0x89, 0, 0, 0, 0x80, 0x2E}},
      {0.0, kZeroBytes},
      {0.5, {0x80, 0, 0, 0, 0, 0}},
      {549755813887.0, {0xA7, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F}},  // 2^39 - 1
      {kLargest, kLargestBytes},
      {-kLargest, kNegativeLargestBytes},
      {kSmallest, kSmallestBytes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeReal48(c.value), c.bytes) << c.value;
    EXPECT_EQ(decodeReal48(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, ExponentZeroIsZeroWhateverTheOtherBytes) {
  for (const Real48& bytes : {Real48{0, 0, 0, 0, 0, 0x80}, Real48{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                              Real48{0, 1, 2, 3, 4, 5}}) {
    const double value = decodeReal48(bytes);
    EXPECT_EQ(value, 0.0);
    // The comparison above treats -0.0 as equal to 0.0, so the sign is checked separately; a set
    // sign bit must be dropped when the exponent is zero.
    EXPECT_FALSE(std::signbit(value));
  }
}

TEST(Real48, EveryRealRoundTripsBitForBit) {
  // A fixed seed makes every run draw the same values, so a failing index can be reproduced.
  std::mt19937_64 random(48);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    Real48 bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) {
      bytes[b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    // An exponent byte of zero decodes to 0.0 whatever the rest holds, and 0.0 encodes to six zero
    // bytes, so such a pattern could not come back unchanged.
    if (bytes[0] == 0) bytes[0] = 1;
    ASSERT_EQ(encodeReal48(decodeReal48(bytes)), bytes) << i;
  }
}

TEST(Real48, WholeNumbersBelow2To39RoundTrip) {
  std::mt19937_64 random(39);
  const double limit = std::ldexp(1.0, 39);
  for (int i = 0; i < 20000; ++i) {
    // Shifting a 64-bit draw right by 25 leaves 39 bits, which fit the 40 significant bits of a
    // Real48, the unstored leading one included.
    const double whole = static_cast<double>(random() >> 25);  // below 2^39
    for (double value : {whole, -whole}) ASSERT_EQ(decodeReal48(encodeReal48(value)), value);
  }
  for (double value : {1.0, 319.0, 349.0, limit - 1.0, limit - 2.0, std::ldexp(1.0, 38) + 1.0}) {
    EXPECT_EQ(decodeReal48(encodeReal48(value)), value) << value;
  }
}

TEST(Real48, FractionsRoundToTheNearestReal48) {
  // The distance from 1.0 to the next Real48. The cases place values at quarters and halves of
  // this step.
  const double ulpOfOne = std::ldexp(1.0, -39);
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {
      // 0.1 lies 0.2 of a step above ...cc and 0.8 below ...cd: nearest is ...cd.
      {0.1, decodeReal48({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C})},
      {1.0 + ulpOfOne * 0.25, 1.0},
      {1.0 + ulpOfOne * 0.75, 1.0 + ulpOfOne},
      {1.0 + ulpOfOne * 0.5, 1.0},                 // tie, even fraction kept
      {1.0 + ulpOfOne * 1.5, 1.0 + 2 * ulpOfOne},  // tie, rounds to the even one
      {2.0 - ulpOfOne / 4, 2.0},                   // carries into the exponent
      {-(2.0 - ulpOfOne / 4), -2.0},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeReal48(encodeReal48(c.value)), c.expected) << c.value;
  // This is what cutting off the surplus bits would give, so the check tells rounding from
  // truncation.
  EXPECT_NE(encodeReal48(0.1), (Real48{0x7D, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C}));
}

// NaN becomes zero, and values too large, infinity included, become the largest real of their
// sign. At the low end 2^-129 is half the smallest real: from there up a value becomes the
// smallest, below it zero. Adding 2^86 to the largest is a tie, as the step there is 2^87; it
// would round to 2^127 and is held at the largest.
TEST(Real48, ValuesWithoutANearestReal48HaveTheirDocumentedBytes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    Real48 bytes;
  };
  const Case cases[] = {
      {-0.0, kZeroBytes},
      {std::numeric_limits<double>::quiet_NaN(), kZeroBytes},
      {-std::numeric_limits<double>::quiet_NaN(), kZeroBytes},
      {inf, kLargestBytes},
      {-inf, kNegativeLargestBytes},
      {1e300, kLargestBytes},
      {-1e39, kNegativeLargestBytes},
      {std::numeric_limits<double>::max(), kLargestBytes},
      {std::ldexp(1.0, 127), kLargestBytes},
      {kLargest + std::ldexp(1.0, 86), kLargestBytes},  // rounds to 2^127, out of range
      {std::ldexp(1.0, -129), kSmallestBytes},
      {-std::ldexp(1.5, -129), {0x01, 0, 0, 0, 0, 0x80}},
      {std::nextafter(std::ldexp(1.0, -129), 0.0), kZeroBytes},
      {-1e-300, kZeroBytes},
      {std::numeric_limits<double>::denorm_min(), kZeroBytes},
      {kSmallest * (1.0 - std::ldexp(1.0, -45)), kSmallestBytes},  // rounds up into range
  };
  for (const Case& c : cases) EXPECT_EQ(encodeReal48(c.value), c.bytes) << c.value;
}

}  // namespace
}  // namespace clayvane
