// The 6-byte real of shape files: exponent byte biased by 129 (0 means zero), 39-bit fraction
// with an implied leading 1, sign in the top bit of the last byte.
#pragma once

#include <array>
#include <cstdint>

namespace clayvane {

using Real48 = std::array<std::uint8_t, 6>;

double decodeReal48(const Real48& bytes);
Real48 encodeReal48(double value);

}  // namespace clayvane
