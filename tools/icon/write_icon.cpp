// Writes the program's vase icon with transparency: as the 48 x 48 PNG of the desktop's icon
// theme, and for the browser page as larger PNGs and the favicon. A larger icon repeats each
// pixel the largest whole number of times that fits and centres the vase on a transparent
// square, so the vase stays sharp. OUT ending in .ico writes an icon file holding the PNG.
// Usage: write_icon OUT.png|OUT.ico [SIZE]   (SIZE at least 48, 48 unless given)
#ifdef __EMSCRIPTEN__
// The browser toolchain's build has no libpng: the header-only stb_image_write, its functions
// kept to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#else
#include <png.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/vase_icon.h"

namespace {

// The icon at size x size as RGBA bytes, scaled by the largest whole factor and centred.
std::vector<std::uint8_t> iconRgba(int size) {
  const auto pixels = clayvane::iconPixels(clayvane::defaultPalette());
  const int factor = size / clayvane::kIconSize;
  const int margin = (size - factor * clayvane::kIconSize) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int iy = (y - margin) / factor, ix = (x - margin) / factor;
      if (y < margin || x < margin || iy >= clayvane::kIconSize || ix >= clayvane::kIconSize)
        continue;
      const std::uint32_t p = pixels[static_cast<std::size_t>(iy * clayvane::kIconSize + ix)];
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                              static_cast<std::size_t>(x)) *
                             4;
      rgba[at] = static_cast<std::uint8_t>(p >> 16);
      rgba[at + 1] = static_cast<std::uint8_t>(p >> 8);
      rgba[at + 2] = static_cast<std::uint8_t>(p);
      rgba[at + 3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
  return rgba;
}

#ifdef __EMSCRIPTEN__
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int size) {
  std::vector<std::uint8_t> encoded;
  if (stbi_write_png_to_func(appendBytes, &encoded, size, size, 4, rgba.data(), size * 4) == 0)
    encoded.clear();
  return encoded;
}
#else
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  std::vector<std::uint8_t> encoded;
  if (png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr) != 0) {
    encoded.resize(bytes);
    if (png_image_write_to_memory(&image, encoded.data(), &bytes, 0, rgba.data(), 0, nullptr) == 0)
      encoded.clear();
    encoded.resize(bytes);
  }
  png_image_free(&image);
  return encoded;
}
#endif

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file of one image stored as PNG: the header, one directory entry, the PNG.
std::vector<std::uint8_t> icoOfPng(const std::vector<std::uint8_t>& png, int size) {
  std::vector<std::uint8_t> out;
  putLittleEndian(out, 0, 2);                                            // reserved
  putLittleEndian(out, 1, 2);                                            // an icon
  putLittleEndian(out, 1, 2);                                            // one image
  const auto side = static_cast<std::uint32_t>(size >= 256 ? 0 : size);  // 0 means 256
  putLittleEndian(out, side, 1);
  putLittleEndian(out, side, 1);
  putLittleEndian(out, 0, 1);   // no palette
  putLittleEndian(out, 0, 1);   // reserved
  putLittleEndian(out, 1, 2);   // colour planes
  putLittleEndian(out, 32, 2);  // bits a pixel
  putLittleEndian(out, static_cast<std::uint32_t>(png.size()), 4);
  putLittleEndian(out, 6 + 16, 4);  // where the image starts
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: write_icon OUT.png|OUT.ico [SIZE]\n");
    return 2;
  }
  const std::string out = argv[1];
  const int size = argc == 3 ? std::atoi(argv[2]) : clayvane::kIconSize;
  if (size < clayvane::kIconSize || size > 4096) {
    std::fprintf(stderr, "write_icon: SIZE is from %d to 4096\n", clayvane::kIconSize);
    return 2;
  }
  std::vector<std::uint8_t> bytes = encodePng(iconRgba(size), size);
  if (bytes.empty()) {
    std::fprintf(stderr, "write_icon: cannot encode the icon\n");
    return 1;
  }
  if (endsWith(out, ".ico")) bytes = icoOfPng(bytes, size);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "write_icon: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
