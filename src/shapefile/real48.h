// The 6-byte real of shape files: exponent byte biased by 129 (0 means zero), 39-bit fraction
// with an implied leading 1, sign in the top bit of the last byte.
#pragma once

#include <array>
#include <cstdint>

namespace clayvane {

using Real48 = std::array<std::uint8_t, 6>;

// Exact: every Real48 is a double. An exponent byte of 0 gives +0.0 whatever the other bytes hold.
double decodeReal48(const Real48& bytes);

// The nearest Real48 (ties to an even fraction), so whole numbers below 2^39 and every value
// decodeReal48 returns come back bit for bit. The cases with no nearest Real48:
// - zero, negative zero included, and NaN give six zero bytes;
// - magnitudes that round above the largest Real48 ((2 - 2^-39) * 2^126, about 1.7e38) and the
//   infinities give the largest Real48 of the same sign;
// - magnitudes below the smallest Real48 (2^-128) give 2^-128 with the value's sign from half of
//   it (2^-129) upwards, and six zero bytes below that.
Real48 encodeReal48(double value);

}  // namespace clayvane
