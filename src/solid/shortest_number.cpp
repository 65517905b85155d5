// Shortest round-trip doubles: the digits and the decimal exponent of fmt's shortest text (its
// "{}" form, which reads back exactly), laid out in fixed or scientific notation as
// std::to_chars(first, last, value) lays them out.
#include "solid/shortest_number.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace clayvane {
namespace {

// value = d.ddd (count digits, the first nonzero, the last too unless there is one) x 10^exponent.
struct Decimal {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// The significant digits of fmt's shortest text of magnitude (finite, above zero). fmt writes
// it fixed ("0.00125", "1500", "12.5") or scientific ("1.25e+16", "1e-05"): the digits are
// the same in both; only where the point goes differs.
Decimal shortestDecimal(double magnitude) {
  char text[40];
  const char* const end = fmt::format_to(text, FMT_COMPILE("{}"), magnitude);
  Decimal d;
  int wholeDigits = 0;  // digits before the point, leading zeros included
  int leadingZeros = 0;
  bool point = false;
  const char* c = text;
  for (; c != end && *c != 'e'; ++c) {
    if (*c == '.') {
      point = true;
      continue;
    }
    if (!point) ++wholeDigits;
    if (d.count == 0 && *c == '0') {
      ++leadingZeros;
      continue;
    }
    d.digits[d.count++] = *c;
  }
  // A fixed whole number ends in zeros that are no digits of the shortest form.
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  d.exponent = wholeDigits - 1 - leadingZeros;
  if (c != end) {
    ++c;  // 'e'
    if (*c == '+') ++c;
    int power = 0;
    std::from_chars(c, end, power);
    d.exponent += power;
  }
  return d;
}

char* copyText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* copyDigits(char* out, const char* digits, int count) {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

// The exact digits of a whole magnitude below 10^22 (where fixed notation can win): past 2^53 it
// is m * 2^k with m below 2^53 and k at most 21, written as high * 10^10 + low, both in 64 bits.
char* writeWhole(char* out, double magnitude) {
  if (magnitude < 9007199254740992.0)
    return std::to_chars(out, out + 20, static_cast<std::uint64_t>(magnitude)).ptr;
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;
  constexpr std::uint64_t kTenDigits = 10'000'000'000;
  const std::uint64_t low = (mantissa % kTenDigits) << shift;
  const std::uint64_t high = ((mantissa / kTenDigits) << shift) + low / kTenDigits;
  out = std::to_chars(out, out + 20, high).ptr;
  char digits[10];
  const char* const end = std::to_chars(digits, digits + sizeof digits, low % kTenDigits).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  std::memset(out, '0', sizeof digits - count);
  std::memcpy(out + (sizeof digits - count), digits, count);
  return out + sizeof digits;
}

}  // namespace

char* writeShortestDouble(char* out, double value) {
  if (std::isnan(value)) return copyText(out, std::signbit(value) ? "-nan" : "nan");
  if (std::signbit(value)) *out++ = '-';
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return copyText(out, "inf");
  if (magnitude == 0.0) return copyText(out, "0");

  const Decimal d = shortestDecimal(magnitude);
  const int n = d.count;
  const int e = d.exponent;
  const int powerDigits = e <= -100 || e >= 100 ? 3 : 2;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + powerDigits;
  const int fixedLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;

  if (fixedLength > scientificLength) {
    *out++ = d.digits[0];
    if (n > 1) {
      *out++ = '.';
      out = copyDigits(out, d.digits + 1, n - 1);
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    const int power = e < 0 ? -e : e;
    if (powerDigits == 3) *out++ = static_cast<char>('0' + power / 100);
    *out++ = static_cast<char>('0' + power / 10 % 10);
    *out++ = static_cast<char>('0' + power % 10);
    return out;
  }
  // A whole number: all of its digits as the exact value has them, which past 2^53 need not be
  // the shortest digits followed by zeros.
  if (e >= n - 1) return writeWhole(out, magnitude);
  if (e >= 0) {
    out = copyDigits(out, d.digits, e + 1);
    *out++ = '.';
    return copyDigits(out, d.digits + e + 1, n - e - 1);
  }
  *out++ = '0';
  *out++ = '.';
  std::memset(out, '0', static_cast<std::size_t>(-e - 1));
  out += -e - 1;
  return copyDigits(out, d.digits, n);
}

}  // namespace clayvane
