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

// Which file a path names, whatever its spelling or the links that lead to it.
struct FileIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Reads the first kShapeFileReadLimit bytes of the file at path (all of a shorter file) into
// buffer: the bytes read, or nothing (and the reason) when the file cannot be read. Anything
// but a regular file (a directory, a FIFO, a device) is refused before it is opened, so that
// nothing blocks or is disturbed. When identity is given it is set to the file read.
std::optional<std::span<const std::uint8_t>> readShapeBytes(const std::string& path,
                                                            ShapeBytes& buffer, std::string& reason,
                                                            FileIdentity* identity = nullptr);

struct WorldWriteOptions {
  bool force = false;  // replace an existing file
  bool sync = false;   // flush to the disk before the rename
  FileIdentity input;  // the file the world was made from, which is never replaced
};

// Writes text to path so that it appears there only once complete (an unnamed file of the
// directory that is then named, or a temporary file beside it that is renamed over an older
// one), so a failure leaves any older file untouched and no new one. Refuses an existing path
// unless force; refuses in any case the input itself, anything but a regular file, a read-only
// file (no write bit) and a path in a read-only directory. A symbolic link to an existing file
// is written through: the file it names is replaced and the link stays. With force, a target
// that another writer makes meanwhile is replaced. Stale temporary files of writers that were
// killed are removed from the directory written into.
bool writeWorldFile(const std::string& path, std::string_view text,
                    const WorldWriteOptions& options, std::string& reason);

// Test seam: when set, called with the path being written after the target was checked and
// just before the finished world takes its name (the rename or link that makes it visible).
using BeforeNamingHook = void (*)(const std::string& path);
void setBeforeNamingHook(BeforeNamingHook hook);

// Writes all of text to standard output.
bool writeWorldToStdout(std::string_view text, std::string& reason);

}  // namespace clayvane
