// Shape files as bytes: vertices as Real48 pairs (x, y), 12 bytes a vertex, no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shape/shape_store.h"

namespace clayvane {

// Decoding reads at most 13 vertices, so no more than this many bytes are ever looked at;
// a caller may pass only the first min(file size, kShapeFileReadLimit) bytes.
inline constexpr std::size_t kShapeFileReadLimit = 12 * MaxProfileVertices + 1;

struct ShapeDecodeResult {
  bool ok = false;
  Profile profile;
  std::string error;  // why it failed, for messages of the command-line tools
};

// Follows the reading loop: vertices are read until the position reaches the size or 13 were
// read; a record that comes up short fails the whole file.
ShapeDecodeResult decodeShapeFile(std::span<const std::uint8_t> bytes);

// 12 x count bytes.
std::vector<std::uint8_t> encodeShapeFile(const Profile& profile);

}  // namespace clayvane
