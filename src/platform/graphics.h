// The graphics surface: two pages of 640 x 350 pixels in 16 colours, the drawing state the
// screens rely on, and the drawing operations under their usual names. Every operation is
// clipped to the screen; coordinates are plain ints (never wrapped to 16 bits), and lines to
// far-away points are clipped as true segments before they are rasterised.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace clayvane {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;

using Page = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;  // colour numbers, row-major

struct Point {
  int x = 0;
  int y = 0;
};

struct Rgb {
  std::uint8_t r, g, b;
};
// The default 16-colour palette (0 black ... 15 white).
const std::array<Rgb, 16>& defaultPalette();

inline constexpr int kVgaDriver = 9;
inline constexpr int kVgaMedMode = 1;  // 640 x 350, 16 colours, 2 pages

enum class LineStyle { Solid = 0, Dotted = 1 };
inline constexpr int kEmptyFill = 0;
inline constexpr int kSolidFill = 1;
inline constexpr int kUserFill = 12;
enum PutMode : int { CopyPut = 0, OrPut = 2, AndPut = 3 };

using FillPattern = std::array<std::uint8_t, 8>;
// An image as getimage stores it; its size is what imagesize reports.
using ImageBlock = std::vector<std::uint8_t>;

// Driver registration always succeeds (returns >= 0).
int registerbgidriver();
// Enters graphics mode: both pages cleared, colour 15, solid fill 15, user pattern all bits set,
// solid lines, pages 0 shown and drawn on, position (0, 0). Opens the backend's display.
void initgraph(int driver, int mode, std::string_view path);
void closegraph();
bool graphicsActive();

int getmaxx();
int getmaxy();
void setvisualpage(int page);
void setactivepage(int page);
int getvisualpage();
int getactivepage();

void cleardevice();
void setcolor(int colour);
int getcolor();
void moveto(int x, int y);
int getx();
int gety();
void lineto(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);  // leaves the position at the centre
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // on the active page; 0 off the screen

// style (0 solid, 1 dotted), pattern (unused for the predefined styles), thickness (1)
void setlinestyle(int style, unsigned pattern, int thickness);
void fillpoly(std::span<const Point> corners);
void getfillpattern(FillPattern& pattern);
void setfillpattern(const FillPattern& pattern, int colour);
void setfillstyle(int pattern, int colour);
void floodfill(int x, int y, int border);

// Both corners included.
unsigned imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, ImageBlock& image);
void putimage(int x, int y, const ImageBlock& image, int mode);

void outtext(std::string_view text);
void outtextxy(int x, int y, std::string_view text);

// Memory blocks for images: a zeroed block of the given size; it is released by dropping it.
ImageBlock allocateImage(unsigned size);

// Access for the backends and the tests.
const Page& pageData(int page);
int pagePixel(int page, int x, int y);
// Increases whenever a page's pixels change; a backend presents the visible page when its
// version moved.
std::uint64_t pageVersion(int page);
// Back to the state before initgraph (tests).
void resetGraphics();

}  // namespace clayvane
