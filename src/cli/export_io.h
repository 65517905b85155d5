// The host-file side of clayvane-export: reading a shape file's bytes, putting an output file (a
// world or a mesh) in place atomically, and knowing the files a run has written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// The files that one run has written, each with the input it was made from, so that no later
// input of the run writes over one of them whatever name or link leads there.
class WrittenFiles {
 public:
  void add(const FileIdentity& file, std::string input);
  // The input that file was written from in this run; null when this run has not written it.
  const std::string* writerOf(const FileIdentity& file) const;

 private:
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> inputs_;
};

struct OutputWriteOptions {
  bool force = false;  // replace an existing file
  bool sync = false;   // flush to the disk before the rename
  FileIdentity input;  // the file the output was made from, which is never replaced
  // The files this run wrote before, which are never replaced, even with force: two inputs
  // that give one output would otherwise leave only the last one's file.
  const WrittenFiles* earlier = nullptr;
};

// Writes text to path so that it appears there only once complete (an unnamed file of the
// directory that is then named, or a temporary file beside it that is renamed over an older
// one), so a failure leaves any older file untouched and no new one. Refuses an existing path
// unless force; refuses in any case the input itself, a file that options.earlier holds,
// anything but a regular file, a read-only file (no write bit) and a path in a read-only
// directory. A symbolic link to an existing file is written through: the file it names is
// replaced and the link stays. With force, a target that another writer makes meanwhile is
// replaced, and a file that is replaced passes its permission bits (and, for root, its owner
// and group) on to the new one, which has them before it takes the name; a new file has the
// mode of a plain create. Stale temporary files of writers that were killed are removed from
// the directory written into. When written is given it is set to the file made.
bool writeOutputFile(const std::string& path, std::string_view text,
                     const OutputWriteOptions& options, std::string& reason,
                     FileIdentity* written = nullptr);

// Test seam: when set, called with the path being written after the target was checked and
// just before the finished file takes its name (the rename or link that makes it visible).
using BeforeNamingHook = void (*)(const std::string& path);
void setBeforeNamingHook(BeforeNamingHook hook);

// Writes all of text to standard output.
bool writeOutputToStdout(std::string_view text, std::string& reason);

}  // namespace clayvane
