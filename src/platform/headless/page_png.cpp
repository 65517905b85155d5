// Screenshots of a page: a 16-colour indexed PNG with the default palette, written through a
// temporary file so that a failed write never leaves a broken picture behind.
#include <png.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/host/atomic_file.h"

namespace clayvane::headless {

bool writePagePng(int page, const std::string& path) {
  if (page < 0 || page >= kPageCount) return false;

  std::array<png_color, 16> colourMap{};
  for (std::size_t i = 0; i < colourMap.size(); ++i) {
    colourMap[i] = {defaultPalette()[i].r, defaultPalette()[i].g, defaultPalette()[i].b};
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colourMap.size());
  const Page& pixels = pageData(page);

  // First pass measures, second pass encodes (a 16-entry colour map gives 4-bit pixels).
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), kScreenWidth,
                                 colourMap.data())) {
    png_image_free(&image);
    return false;
  }
  std::vector<std::uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), kScreenWidth,
                                 colourMap.data())) {
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);

  AtomicFile file;
  return file.open(path) && file.write(encoded.data(), size) && file.commit(false);
}

}  // namespace clayvane::headless
