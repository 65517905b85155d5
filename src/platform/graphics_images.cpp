// Screen images: the block layout (a 4-byte header of width and height, 16-bit little-endian,
// then one colour number per pixel, row by row), capture and put-back with the write modes.
#include <algorithm>

#include "platform/graphics_surface.h"

namespace clayvane {

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr long long kMaxSide = 0xFFFF;
constexpr long long kMaxPixels = 1LL << 24;

struct Box {
  long long left, top, width, height;
};

// The box between two corners, both included; an empty box when it is too large to hold.
Box boxOf(int x1, int y1, int x2, int y2) {
  const long long left = std::min(x1, x2);
  const long long top = std::min(y1, y2);
  const long long width = static_cast<long long>(std::max(x1, x2)) - left + 1;
  const long long height = static_cast<long long>(std::max(y1, y2)) - top + 1;
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return {0, 0, 0, 0};
  return {left, top, width, height};
}

std::uint8_t combine(std::uint8_t under, std::uint8_t src, int mode) {
  switch (mode) {
    case 1:
      return under ^ src;
    case OrPut:
      return under | src;
    case AndPut:
      return under & src;
    case 4:
      return static_cast<std::uint8_t>(~src & 15);
    default:
      return src;
  }
}

}  // namespace

unsigned imagesize(int x1, int y1, int x2, int y2) {
  const Box box = boxOf(x1, y1, x2, y2);
  if (box.width == 0) return 0;
  return static_cast<unsigned>(kHeaderBytes + static_cast<std::size_t>(box.width * box.height));
}

ImageBlock allocateImage(unsigned size) {
  return ImageBlock(size, 0);
}

void getimage(int x1, int y1, int x2, int y2, ImageBlock& image) {
  const Box box = boxOf(x1, y1, x2, y2);
  image.assign(box.width == 0 ? 0 : kHeaderBytes + static_cast<std::size_t>(box.width * box.height),
               0);
  if (box.width == 0) return;
  image[0] = static_cast<std::uint8_t>(box.width & 0xFF);
  image[1] = static_cast<std::uint8_t>(box.width >> 8);
  image[2] = static_cast<std::uint8_t>(box.height & 0xFF);
  image[3] = static_cast<std::uint8_t>(box.height >> 8);
  const std::uint8_t* pixels = surface::activePixels();
  // Only the part of the box on the screen is read; the rest stays colour 0.
  const long long fromX = std::max(0LL, box.left);
  const long long toX = std::min<long long>(kScreenWidth, box.left + box.width);
  if (fromX >= toX) return;
  const long long fromY = std::max(0LL, box.top);
  const long long toY = std::min<long long>(kScreenHeight, box.top + box.height);
  for (long long y = fromY; y < toY; ++y) {
    const std::uint8_t* src = pixels + y * kScreenWidth + fromX;
    std::uint8_t* dst =
        image.data() + kHeaderBytes + (y - box.top) * box.width + (fromX - box.left);
    std::copy(src, src + (toX - fromX), dst);
  }
}

void putimage(int x, int y, const ImageBlock& image, int mode) {
  if (image.size() < kHeaderBytes) return;
  const long long width = image[0] | (image[1] << 8);
  const long long height = image[2] | (image[3] << 8);
  // A block too short for the size in its header is not put at all.
  if (width == 0 || height == 0 ||
      image.size() < kHeaderBytes + static_cast<std::size_t>(width * height))
    return;
  const long long fromX = std::max(0LL, static_cast<long long>(x));
  const long long toX = std::min<long long>(kScreenWidth, static_cast<long long>(x) + width);
  const long long fromY = std::max(0LL, static_cast<long long>(y));
  const long long toY = std::min<long long>(kScreenHeight, static_cast<long long>(y) + height);
  if (fromX >= toX || fromY >= toY) return;
  std::uint8_t* pixels = surface::activePixels();
  for (long long row = fromY; row < toY; ++row) {
    const std::uint8_t* src = image.data() + kHeaderBytes + (row - y) * width + (fromX - x);
    std::uint8_t* dst = pixels + row * kScreenWidth + fromX;
    if (mode == CopyPut) {
      std::transform(src, src + (toX - fromX), dst, [](std::uint8_t c) { return c & 15; });
      continue;
    }
    for (long long i = 0; i < toX - fromX; ++i) {
      dst[i] = static_cast<std::uint8_t>(combine(dst[i], src[i], mode) & 15);
    }
  }
  surface::touchActive();
}

}  // namespace clayvane
