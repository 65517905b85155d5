// Shortest round-trip doubles through the C library's exact printf and strtod: the correctly
// rounded d-digit decimal for d = 1, 2, ..., or its neighbour where the rounding interval is
// uneven (at a power of two), until one reads back as the value.
#include "solid/shortest_number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace clayvane {
namespace {

// Whether digits (d.ddd, no sign) times 10^exponent reads back as value.
bool readsBack(const std::string& digits, int exponent, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%c.%se%d", digits[0], digits.c_str() + 1, exponent);
  return std::strtod(text, nullptr) == value;
}

// digits plus or minus one unit of the last digit, keeping the digit count; false when that
// would change the count (the shorter or longer form is found at another count).
bool step(std::string& digits, int delta) {
  std::size_t i = digits.size();
  while (i > 0) {
    --i;
    char& c = digits[i];
    if (delta > 0 && c != '9') {
      ++c;
      return true;
    }
    if (delta < 0 && c != '0') {
      --c;
      return digits[0] != '0';
    }
    c = delta > 0 ? '0' : '9';
  }
  return false;
}

char* copyText(char* out, const std::string& text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* writeShortestDouble(char* out, double value) {
  if (std::isnan(value)) return copyText(out, std::signbit(value) ? "-nan" : "nan");
  if (std::signbit(value)) *out++ = '-';
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return copyText(out, "inf");
  if (magnitude == 0.0) return copyText(out, "0");

  std::string digits;
  int exponent = 0;
  for (int count = 1; count <= 17; ++count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    const char* e = std::strchr(text, 'e');
    digits.assign(1, text[0]);
    if (count > 1) digits.append(text + 2, static_cast<std::size_t>(e - (text + 2)));
    exponent = std::atoi(e + 1);
    if (readsBack(digits, exponent, magnitude)) break;
    std::string up = digits, down = digits;
    if (step(up, 1) && readsBack(up, exponent, magnitude)) {
      digits = up;
      break;
    }
    if (step(down, -1) && readsBack(down, exponent, magnitude)) {
      digits = down;
      break;
    }
  }
  // Seventeen digits always read back; fewer may end in zeros only at one digit.
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const auto n = static_cast<int>(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += power;

  const int fixedLength = exponent >= n - 1 ? exponent + 1
                          : exponent >= 0   ? n + 1
                                            : n + 1 - exponent;
  if (static_cast<std::size_t>(fixedLength) > scientific.size()) return copyText(out, scientific);
  if (exponent >= n - 1) {
    // A whole number: all of its digits, as the exact value has them.
    char whole[kMaxShortestChars];
    const int length = std::snprintf(whole, sizeof whole, "%.0f", magnitude);
    std::memcpy(out, whole, static_cast<std::size_t>(length));
    return out + length;
  }
  std::string fixed;
  if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return copyText(out, fixed);
}

}  // namespace clayvane
