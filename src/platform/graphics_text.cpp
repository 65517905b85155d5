// Text output with the 8 x 8 font: glyph rows from the position's row downward, left to
// right, only the glyph's pixels set in the drawing colour.
#include "platform/font8x8.h"
#include "platform/graphics_surface.h"

namespace clayvane {

namespace {

constexpr int kCellPx = 8;

// Draws the text with its first cell's top-left corner at (x, y); true if a pixel was set.
bool drawText(int x, int y, std::string_view text) {
  const std::uint8_t colour = surface::colourNumber(surface::state().colour);
  const long long top = y;
  if (top + kCellPx <= 0 || top >= kScreenHeight) return false;
  bool drawn = false;
  long long left = x;
  for (const char ch : text) {
    if (left >= kScreenWidth) break;
    if (left + kCellPx > 0) {
      const Glyph& glyph = fontGlyph(static_cast<unsigned char>(ch));
      for (int row = 0; row < kCellPx; ++row) {
        for (int col = 0; col < kCellPx; ++col) {
          if (!((glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1)) continue;
          if (!surface::onScreen(left + col, top + row)) continue;
          surface::activePixels()[(top + row) * kScreenWidth + left + col] = colour;
          drawn = true;
        }
      }
    }
    left += kCellPx;
  }
  return drawn;
}

}  // namespace

void outtext(std::string_view text) {
  const Point at = surface::state().position;
  if (drawText(at.x, at.y, text)) surface::touchActive();
  surface::state().position.x =
      surface::saturatingAdd(at.x, static_cast<long long>(text.size()) * kCellPx);
}

void outtextxy(int x, int y, std::string_view text) {
  if (drawText(x, y, text)) surface::touchActive();
}

}  // namespace clayvane
