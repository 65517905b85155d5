// The graphics surface's process-wide state and the helpers its drawing files share: the two
// pages, the drawing state, and the fast pixel writes used after clipping.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace clayvane::surface {

__extension__ using Wide = __int128;  // exact products of 32-bit coordinate differences

struct State {
  std::array<Page, kPageCount> pages{};
  std::array<std::uint64_t, kPageCount> versions{};
  bool active = false;
  int visualPage = 0;
  int activePage = 0;
  int colour = 15;
  Point position{};
  std::uint16_t linePattern = 0xFFFF;
  FillPattern userPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  FillPattern fillPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int fillStyle = kSolidFill;
  int fillColour = 15;
};

State& state();

// The drawing state as initgraph leaves it, pages untouched.
void resetDrawingState();

inline bool onScreen(long long x, long long y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

inline std::uint8_t* activePixels() {
  return state().pages[static_cast<std::size_t>(state().activePage)].data();
}

// Records that the active page's pixels changed (once per operation, not per pixel).
inline void touchActive() {
  ++state().versions[static_cast<std::size_t>(state().activePage)];
}

inline std::uint8_t colourNumber(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

// Sets one pixel if it is on the screen.
inline void plot(long long x, long long y, std::uint8_t colour) {
  if (onScreen(x, y)) activePixels()[y * kScreenWidth + x] = colour;
}

// Adds without leaving the int range: positions stay meaningful far off the screen.
int saturatingAdd(int a, long long b);

// Rasterises a line in the current colour and line style without touching the position.
// Returns whether any pixel was set.
bool drawLine(int x1, int y1, int x2, int y2);

// The colour the current fill gives pixel (x, y).
inline std::uint8_t fillColourAt(int x, int y) {
  const State& s = state();
  const bool bit = (s.fillPattern[static_cast<unsigned>(y) & 7] >> (7 - (x & 7))) & 1;
  return bit ? colourNumber(s.fillColour) : 0;
}

}  // namespace clayvane::surface
