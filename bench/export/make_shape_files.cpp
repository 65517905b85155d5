// Writes COUNT shape files of 13 vertices into DIR (shape00001.POT, ...), with whole-number
// coordinates as the editor makes them, varied from file to file by a fixed-seed generator.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shapefile/shape_codec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_shape_files DIR COUNT\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>((state >> 8) % range);
  };
  for (long f = 1; f <= count; ++f) {
    clayvane::Profile profile;
    for (int i = 0; i < clayvane::MaxProfileVertices; ++i)
      profile.vertices[static_cast<std::size_t>(i)] = {next(300), 20.0 + 25.0 * i + next(25)};
    profile.count = clayvane::MaxProfileVertices;
    const auto bytes = clayvane::encodeShapeFile(profile);
    char name[32];
    std::snprintf(name, sizeof name, "/shape%05ld.POT", f);
    std::FILE* out = std::fopen((dir + name).c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
