// Screenshots of a page for the browser toolchain's build, which has no libpng: an RGB PNG
// written by the header-only stb_image_write, through a temporary file as in the libpng build.
// The decoded pixels are the same as those of the indexed PNG of the native build.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/host/atomic_file.h"

namespace clayvane::headless {

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool writePagePng(int page, const std::string& path) {
  if (page < 0 || page >= kPageCount) return false;

  constexpr int kChannels = 3;
  const Page& pixels = pageData(page);
  std::vector<std::uint8_t> rgb(pixels.size() * kChannels);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto& colour = defaultPalette()[pixels[i] & 0x0F];
    rgb[i * kChannels] = colour.r;
    rgb[i * kChannels + 1] = colour.g;
    rgb[i * kChannels + 2] = colour.b;
  }
  std::vector<std::uint8_t> encoded;
  if (stbi_write_png_to_func(appendBytes, &encoded, kScreenWidth, kScreenHeight, kChannels,
                             rgb.data(), kScreenWidth * kChannels) == 0)
    return false;

  AtomicFile file;
  return file.open(path) && file.write(encoded.data(), encoded.size()) && file.commit(false);
}

}  // namespace clayvane::headless
