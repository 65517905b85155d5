// The host-file side of clayvane-export: reading a shape file's bytes and putting a world in
// place atomically.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shapefile/shape_codec.h"

namespace clayvane {

// Room for every byte that decoding may look at.
using ShapeBytes = std::array<std::uint8_t, kShapeFileReadLimit>;

// Reads the first kShapeFileReadLimit bytes of the file at path (all of a shorter file) into
// buffer: the bytes read, or nothing (and the reason) when the file cannot be read.
std::optional<std::span<const std::uint8_t>> readShapeBytes(const std::string& path,
                                                            ShapeBytes& buffer,
                                                            std::string& reason);

struct WorldWriteOptions {
  bool force = false;  // replace an existing file
  bool sync = false;   // flush to the disk before the rename
};

// Writes text to path so that it appears there only once complete (an unnamed file of the
// directory that is then named, or a temporary file beside it that is renamed over an older
// one), so a failure leaves any older file untouched and no new one. Refuses an existing path
// unless force, and a read-only one (no write bit) or one in a read-only directory in any case.
bool writeWorldFile(const std::string& path, std::string_view text,
                    const WorldWriteOptions& options, std::string& reason);

// Writes all of text to standard output.
bool writeWorldToStdout(std::string_view text, std::string& reason);

}  // namespace clayvane
