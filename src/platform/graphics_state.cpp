// The graphics surface's state: entering and leaving graphics mode, the pages and their
// versions, colour, position, and pixel access.
#include <algorithm>
#include <limits>

#include "platform/backend.h"
#include "platform/graphics_surface.h"

namespace clayvane {
namespace surface {

// Drawing calls and page queries all work on one State, built on first use and shared for the life
// of the process. Drawing goes to the active page and raises that page's version, while the visual
// page is chosen separately. Page setters ignore numbers out of range, so later lookups can index
// by the stored page without checking. initgraph resets this state and then opens the display.
State& state() {
  static State instance;
  return instance;
}

// Leaves the versions and the active flag alone too, so callers that need blank pages clear them
// separately.
void resetDrawingState() {
  State& s = state();
  s.visualPage = 0;
  s.activePage = 0;
  s.colour = 15;
  s.position = {};
  s.linePattern = 0xFFFF;
  s.userPattern.fill(0xFF);
  s.fillPattern.fill(0xFF);
  s.fillStyle = kSolidFill;
  s.fillColour = 15;
}

// The sum is formed in 64 bits before clamping: 2147483640 + 16 gives 2147483647 instead of
// overflowing.
int saturatingAdd(int a, long long b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace surface

using surface::state;

namespace {

const std::array<Rgb, 16> kPalette{{{0x00, 0x00, 0x00},
                                    {0x00, 0x00, 0xAA},
                                    {0x00, 0xAA, 0x00},
                                    {0x00, 0xAA, 0xAA},
                                    {0xAA, 0x00, 0x00},
                                    {0xAA, 0x00, 0xAA},
                                    {0xAA, 0x55, 0x00},
                                    {0xAA, 0xAA, 0xAA},
                                    {0x55, 0x55, 0x55},
                                    {0x55, 0x55, 0xFF},
                                    {0x55, 0xFF, 0x55},
                                    {0x55, 0xFF, 0xFF},
                                    {0xFF, 0x55, 0x55},
                                    {0xFF, 0x55, 0xFF},
                                    {0xFF, 0xFF, 0x55},
                                    {0xFF, 0xFF, 0xFF}}};

bool validPage(int page) {
  return page >= 0 && page < kPageCount;
}

// Versions are raised, not zeroed, so a backend holding an older number still sees a change.
void clearAllPages() {
  for (int page = 0; page < kPageCount; ++page) {
    state().pages[static_cast<std::size_t>(page)].fill(0);
    ++state().versions[static_cast<std::size_t>(page)];
  }
}

}  // namespace

const std::array<Rgb, 16>& defaultPalette() {
  return kPalette;
}

int registerbgidriver() {
  return 0;
}

// The display opens last, when the pages are already blank and the active flag is set.
void initgraph(int /*driver*/, int /*mode*/, std::string_view /*path*/) {
  surface::resetDrawingState();
  clearAllPages();
  state().active = true;
  backend::openDisplay();
}

// The flag makes a repeated call do nothing.
void closegraph() {
  if (!state().active) return;
  state().active = false;
  backend::closeDisplay();
}

bool graphicsActive() {
  return state().active;
}

// Unlike closegraph, this drops the flag without calling the backend.
void resetGraphics() {
  state().active = false;
  surface::resetDrawingState();
  clearAllPages();
}

int getmaxx() {
  return kScreenWidth - 1;
}
int getmaxy() {
  return kScreenHeight - 1;
}

// A flip changes no pixels and so no version, which is why the backend is told directly.
void setvisualpage(int page) {
  if (!validPage(page)) return;
  state().visualPage = page;
  backend::pageFlipped();
}

void setactivepage(int page) {
  if (validPage(page)) state().activePage = page;
}

int getvisualpage() {
  return state().visualPage;
}
int getactivepage() {
  return state().activePage;
}

void cleardevice() {
  state().pages[static_cast<std::size_t>(state().activePage)].fill(0);
  surface::touchActive();
  state().position = {};
}

// Keeps the low four bits: 17 becomes 1 and -1 becomes 15.
void setcolor(int colour) {
  state().colour = colour & 15;
}
int getcolor() {
  return state().colour;
}

void moveto(int x, int y) {
  state().position = {x, y};
}
int getx() {
  return state().position.x;
}
int gety() {
  return state().position.y;
}

// Pixel (3, 2) is at index 2 * 640 + 3 = 1283.
void putpixel(int x, int y, int colour) {
  if (!surface::onScreen(x, y)) return;
  surface::activePixels()[y * kScreenWidth + x] = surface::colourNumber(colour);
  surface::touchActive();
}

int getpixel(int x, int y) {
  if (!surface::onScreen(x, y)) return 0;
  return surface::activePixels()[y * kScreenWidth + x];
}

// A reference must refer to some page, so a bad number yields page 0.
const Page& pageData(int page) {
  return state().pages[static_cast<std::size_t>(validPage(page) ? page : 0)];
}

int pagePixel(int page, int x, int y) {
  if (!validPage(page) || !surface::onScreen(x, y)) return 0;
  return state()
      .pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(y * kScreenWidth + x)];
}

std::uint64_t pageVersion(int page) {
  return validPage(page) ? state().versions[static_cast<std::size_t>(page)] : 0;
}

}  // namespace clayvane
