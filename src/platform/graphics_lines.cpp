// Lines, rectangles and circles: exact clipping of the true segment in wide integers, then
// a Bresenham walk over only the visible pixels, with the line style's 16-pixel pattern.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graphics_surface.h"

namespace clayvane {

using surface::state;
using surface::Wide;

namespace {

// Floor and ceiling of a / b for b > 0.
Wide floorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}
Wide ceilDiv(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b) != 0 && a > 0) ++q;
  return q;
}

struct StepRange {
  Wide lo;
  Wide hi;
};

// Steps k (0..n) at which the major coordinate a0 + dir * k lies in [0, limit).
StepRange majorRange(long long a0, int dir, long long limit) {
  if (dir > 0) return {-static_cast<Wide>(a0), static_cast<Wide>(limit - 1 - a0)};
  return {static_cast<Wide>(a0 - (limit - 1)), static_cast<Wide>(a0)};
}

// Steps k at which the minor coordinate b0 + floor((2mk + n) / 2n) lies in [0, limit): the
// pixel nearest the true line, halves rounded up.
StepRange minorRange(long long b0, long long m, long long n, long long limit) {
  const Wide lower = -static_cast<Wide>(b0);             // smallest offset on the screen
  const Wide upper = static_cast<Wide>(limit - 1 - b0);  // largest offset on the screen
  const Wide wn = n;
  // offset >= lower  <=>  2mk >= n(2 lower - 1);  offset <= upper  <=>  2mk <= n(2 upper + 1) - 1
  const Wide atLeast = wn * (2 * lower - 1);
  const Wide atMost = wn * (2 * upper + 1) - 1;
  if (m > 0)
    return {ceilDiv(atLeast, 2 * static_cast<Wide>(m)), floorDiv(atMost, 2 * static_cast<Wide>(m))};
  if (m < 0) {
    const Wide twiceM = -2 * static_cast<Wide>(m);
    return {ceilDiv(-atMost, twiceM), floorDiv(-atLeast, twiceM)};
  }
  if (lower <= 0 && 0 <= upper) return {0, wn};
  return {1, 0};
}

}  // namespace

namespace surface {

bool drawLine(int x1, int y1, int x2, int y2) {
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
  const long long m = xMajor ? dy : dx;
  const long long a0 = xMajor ? x1 : y1;
  const long long b0 = xMajor ? y1 : x1;
  const int dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const long long majorLimit = xMajor ? kScreenWidth : kScreenHeight;
  const long long minorLimit = xMajor ? kScreenHeight : kScreenWidth;
  const std::uint16_t pattern = state().linePattern;
  const std::uint8_t colour = colourNumber(state().colour);

  if (n == 0) {
    if (!onScreen(x1, y1) || !(pattern & 0x8000)) return false;
    activePixels()[y1 * kScreenWidth + x1] = colour;
    return true;
  }

  const StepRange major = majorRange(a0, dir, majorLimit);
  const StepRange minor = minorRange(b0, m, n, minorLimit);
  const Wide lo = std::max({Wide{0}, major.lo, minor.lo});
  const Wide hi = std::min({static_cast<Wide>(n), major.hi, minor.hi});
  if (lo > hi) return false;
  const long long kFirst = static_cast<long long>(lo);
  const long long kLast = static_cast<long long>(hi);

  // Minor offset and remainder at the first visible step, exactly as the full walk has them.
  const Wide twoN = 2 * static_cast<Wide>(n);
  const Wide num = 2 * static_cast<Wide>(m) * kFirst + n;
  const Wide q = floorDiv(num, twoN);
  long long rem = static_cast<long long>(num - q * twoN);
  const long long a = a0 + dir * kFirst;
  const long long b = b0 + static_cast<long long>(q);

  const long long x = xMajor ? a : b;
  const long long y = xMajor ? b : a;
  std::uint8_t* p = activePixels() + y * kScreenWidth + x;
  const long long majorStep = xMajor ? dir : dir * kScreenWidth;
  const long long minorUnit = xMajor ? kScreenWidth : 1;
  const long long count = kLast - kFirst + 1;
  const long long twoM = 2 * m;
  const long long twoNn = 2 * n;

  if (pattern == 0xFFFF) {
    if (m == 0 && xMajor) {
      std::memset(dir > 0 ? p : p - (count - 1), colour, static_cast<std::size_t>(count));
      return true;
    }
    if (m >= 0) {
      for (long long i = 0; i < count; ++i) {
        *p = colour;
        p += majorStep;
        rem += twoM;
        if (rem >= twoNn) {
          rem -= twoNn;
          p += minorUnit;
        }
      }
    } else {
      for (long long i = 0; i < count; ++i) {
        *p = colour;
        p += majorStep;
        rem += twoM;
        if (rem < 0) {
          rem += twoNn;
          p -= minorUnit;
        }
      }
    }
    return true;
  }

  const long long minorStep = m >= 0 ? minorUnit : -minorUnit;
  for (long long k = kFirst; k <= kLast; ++k) {
    if ((pattern >> (15 - (k & 15))) & 1) *p = colour;
    p += majorStep;
    rem += twoM;
    if (rem >= twoNn || rem < 0) {
      rem += m >= 0 ? -twoNn : twoNn;
      p += minorStep;
    }
  }
  return true;
}

}  // namespace surface

void setlinestyle(int style, unsigned pattern, int /*thickness*/) {
  switch (style) {
    case 0:
      state().linePattern = 0xFFFF;
      break;
    case 1:
      state().linePattern = 0xCCCC;
      break;  // dotted: 2 on, 2 off
    case 2:
      state().linePattern = 0xFE38;
      break;  // centre line: long dash, short dash
    case 3:
      state().linePattern = 0xFCFC;
      break;  // dashed
    case 4:
      state().linePattern = static_cast<std::uint16_t>(pattern & 0xFFFF);
      break;
    default:
      break;
  }
}

void line(int x1, int y1, int x2, int y2) {
  if (surface::drawLine(x1, y1, x2, y2)) surface::touchActive();
}

void lineto(int x, int y) {
  const Point from = state().position;
  line(from.x, from.y, x, y);
  state().position = {x, y};
}

void rectangle(int x1, int y1, int x2, int y2) {
  bool drawn = surface::drawLine(x1, y1, x2, y1);
  drawn = surface::drawLine(x1, y2, x2, y2) || drawn;
  drawn = surface::drawLine(x1, y1, x1, y2) || drawn;
  drawn = surface::drawLine(x2, y1, x2, y2) || drawn;
  if (drawn) surface::touchActive();
}

namespace {

// Height of the circle at column offset x: the largest y with x^2 + (y - 1/2)^2 <= r^2,
// which is what the midpoint decision picks.
long long circleHeight(long long radius, long long x) {
  const unsigned long long d =
      static_cast<unsigned long long>(radius * radius) - static_cast<unsigned long long>(x * x);
  auto s = static_cast<unsigned long long>(std::sqrt(static_cast<long double>(d)));
  while (s * s > d) --s;
  while ((s + 1) * (s + 1) <= d) ++s;
  return static_cast<long long>(s * s + s < d ? s + 1 : s);
}

}  // namespace

void circle(int cx, int cy, int radius) {
  state().position = {cx, cy};
  if (radius < 0) return;
  const long long r = radius;
  const long long x0 = cx;
  const long long y0 = cy;
  if (x0 + r < 0 || x0 - r >= kScreenWidth || y0 + r < 0 || y0 - r >= kScreenHeight) return;

  // Column offsets x (0 <= x <= height(x)) whose eight mirrored points can reach the screen:
  // each mirror puts x or -x on one axis, so only offsets within the screen's span matter.
  const std::array<std::pair<long long, long long>, 4> spans{{
      {-x0, kScreenWidth - 1 - x0},
      {x0 - (kScreenWidth - 1), x0},
      {-y0, kScreenHeight - 1 - y0},
      {y0 - (kScreenHeight - 1), y0},
  }};
  const std::uint8_t colour = surface::colourNumber(state().colour);
  bool drawn = false;
  for (const auto& [from, to] : spans) {
    for (long long x = std::max(0LL, from); x <= std::min(r, to); ++x) {
      const long long y = circleHeight(r, x);
      if (x > y) break;
      const std::array<std::pair<long long, long long>, 8> points{
          {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}}};
      for (const auto& [px, py] : points) {
        if (surface::onScreen(x0 + px, y0 + py)) {
          surface::activePixels()[(y0 + py) * kScreenWidth + x0 + px] = colour;
          drawn = true;
        }
      }
    }
  }
  if (drawn) surface::touchActive();
}

}  // namespace clayvane
