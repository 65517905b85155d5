// Fills: the fill style and pattern, filled polygons by scanlines, and the 4-connected
// flood fill bounded by a border colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics_surface.h"

namespace clayvane {

using surface::state;
using surface::State;
using surface::Wide;

namespace {

// Patterns for the predefined styles 2 to 11 (rows top to bottom, bit 7 leftmost).
constexpr std::array<FillPattern, 10> kStylePatterns{{
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4 thick slashes
    {0x81, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03},  // 5 thick backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6 light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 9 interleaved
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 sparse dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
}};

// Paints columns from..to (inclusive, on the screen) of row y with the current fill.
void fillRun(int y, int from, int to) {
  std::uint8_t* row = surface::activePixels() + y * kScreenWidth;
  const State& s = state();
  const std::uint8_t bits = s.fillPattern[static_cast<unsigned>(y) & 7];
  if (bits == 0xFF || bits == 0x00) {
    const std::uint8_t colour = bits ? surface::colourNumber(s.fillColour) : 0;
    std::memset(row + from, colour, static_cast<std::size_t>(to - from + 1));
    return;
  }
  for (int x = from; x <= to; ++x) row[x] = surface::fillColourAt(x, y);
}

// Where edge p-q meets row y, encoded as 2 * floor(x) + (x not whole), with floor(x) held
// to just beyond the screen: the codes sort like the crossings and give their floor and
// ceiling back exactly.
long long encodeCrossing(const Point& p, const Point& q, int y) {
  const Wide den = static_cast<Wide>(q.y) - p.y;
  const Wide num =
      static_cast<Wide>(p.x) * den + (static_cast<Wide>(q.x) - p.x) * (static_cast<Wide>(y) - p.y);
  const Wide n = den < 0 ? -num : num;
  const Wide d = den < 0 ? -den : den;
  Wide whole = n / d;
  if (n % d != 0 && n < 0) --whole;
  const bool exact = whole * d == n;
  const Wide held = std::clamp<Wide>(whole, -2, kScreenWidth + 1);
  return static_cast<long long>(held) * 2 + (exact ? 0 : 1);
}
long long crossingFloor(long long code) {
  return code >= 0 ? code / 2 : -((1 - code) / 2);
}
long long crossingCeil(long long code) {
  return crossingFloor(code) + (code & 1);
}

}  // namespace

void setfillstyle(int pattern, int colour) {
  State& s = state();
  if (pattern == kEmptyFill) {
    s.fillPattern.fill(0x00);
  } else if (pattern == kSolidFill) {
    s.fillPattern.fill(0xFF);
  } else if (pattern == kUserFill) {
    s.fillPattern = s.userPattern;
  } else if (pattern >= 2 && pattern <= 11) {
    s.fillPattern = kStylePatterns[static_cast<std::size_t>(pattern - 2)];
  } else {
    return;
  }
  s.fillStyle = pattern;
  s.fillColour = colour & 15;
}

void setfillpattern(const FillPattern& pattern, int colour) {
  State& s = state();
  s.userPattern = pattern;
  s.fillPattern = pattern;
  s.fillStyle = kUserFill;
  s.fillColour = colour & 15;
}

void getfillpattern(FillPattern& pattern) {
  pattern = state().userPattern;
}

void fillpoly(std::span<const Point> corners) {
  if (corners.empty()) return;
  const std::size_t count = corners.size();
  bool drawn = false;

  // Inside: on each row through pixel centres, spans between pairs of edge crossings (even-odd),
  // each edge counted on the rows from its upper end to just above its lower end.
  std::vector<long long> crossings;
  crossings.reserve(count);
  for (int y = 0; y < kScreenHeight; ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const Point& p = corners[i];
      const Point& q = corners[(i + 1) % count];
      const long long ya = std::min(p.y, q.y);
      const long long yb = std::max(p.y, q.y);
      if (y < ya || y >= yb) continue;
      crossings.push_back(encodeCrossing(p, q, y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const long long from = std::max(0LL, crossingCeil(crossings[i]));
      const long long to = std::min<long long>(kScreenWidth - 1, crossingFloor(crossings[i + 1]));
      if (from > to) continue;
      fillRun(y, static_cast<int>(from), static_cast<int>(to));
      drawn = true;
    }
  }

  // Outline in the drawing colour and line style, closing back to the first corner.
  for (std::size_t i = 0; i < count; ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % count];
    drawn = surface::drawLine(p.x, p.y, q.x, q.y) || drawn;
  }
  if (drawn) surface::touchActive();
}

void floodfill(int x, int y, int border) {
  if (!surface::onScreen(x, y)) return;
  const std::uint8_t borderColour = surface::colourNumber(border);
  std::uint8_t* pixels = surface::activePixels();
  if (pixels[y * kScreenWidth + x] == borderColour) return;

  // Visited marks are kept apart from the colours, so a fill colour that matches pixels
  // already there can neither stop the fill early nor make it loop.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  std::vector<int> pending;
  pending.push_back(y * kScreenWidth + x);
  seen[static_cast<std::size_t>(y * kScreenWidth + x)] = 1;
  auto visit = [&](int index) {
    if (seen[static_cast<std::size_t>(index)] || pixels[index] == borderColour) return;
    seen[static_cast<std::size_t>(index)] = 1;
    pending.push_back(index);
  };
  std::vector<int> filled;
  while (!pending.empty()) {
    const int index = pending.back();
    pending.pop_back();
    filled.push_back(index);
    const int px = index % kScreenWidth;
    const int py = index / kScreenWidth;
    if (px > 0) visit(index - 1);
    if (px < kScreenWidth - 1) visit(index + 1);
    if (py > 0) visit(index - kScreenWidth);
    if (py < kScreenHeight - 1) visit(index + kScreenWidth);
  }
  // Painting after the search keeps the search reading the original colours only.
  for (const int index : filled) {
    pixels[index] = surface::fillColourAt(index % kScreenWidth, index / kScreenWidth);
  }
  surface::touchActive();
}

}  // namespace clayvane
