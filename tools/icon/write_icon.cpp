// Writes the program's vase icon as a 48 x 48 PNG with transparency, for installing in the
// desktop's icon theme. Usage: write_icon OUT.png
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics.h"
#include "platform/vase_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_icon OUT.png\n");
    return 2;
  }
  const auto pixels = clayvane::iconPixels(clayvane::defaultPalette());
  std::vector<png_byte> rgba;
  rgba.reserve(pixels.size() * 4);
  for (const std::uint32_t p : pixels) {
    rgba.push_back(static_cast<png_byte>(p >> 16));
    rgba.push_back(static_cast<png_byte>(p >> 8));
    rgba.push_back(static_cast<png_byte>(p));
    rgba.push_back(static_cast<png_byte>(p >> 24));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = clayvane::kIconSize;
  image.height = clayvane::kIconSize;
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  if (ok == 0) {
    std::fprintf(stderr, "write_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
