// Writing a host file so that a failure never leaves an emptied or half-written file where an
// old one stood: the bytes go to a hidden temporary file in the same directory, which is
// renamed over the target only once it is complete. Temporary files carry their writer's
// process id, so that those of a writer that was killed can be recognised and removed.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/host/host_directory.h"

namespace clayvane {

// What commit does when the target already exists.
enum class ExistingTarget {
  Replace,  // the new file takes its place
  Keep,     // the commit fails with EEXIST and the old file stays, checked atomically
};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // an unfinished file is discarded

  // Creates the temporary file beside target, after removing stale temporary files there
  // (removeStaleTemporaries); false (errno set) when that is not possible.
  bool open(const std::string& target);
  // Appends bytes; false when fewer than all could be written.
  bool write(const void* data, std::size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()); }
  // Gives the temporary file the permission bits of old (a file it is to replace) and, when the
  // process runs as root, its owner and group, so that the new file is open to no one the old
  // one was closed to. A refused change of owner is no failure; false (errno set) when the
  // permission bits cannot be set.
  bool keepAccessOf(const struct stat& old);
  // Makes the file the target: optionally flushes it to the disk, then renames it over the
  // target (or, with ExistingTarget::Keep, only into a free name). False (and the temporary
  // file removed, errno set) when any step fails.
  bool commit(bool sync, ExistingTarget existing = ExistingTarget::Replace);
  // Removes the temporary file; the target is left as it was.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& temporaryPath() const { return tempPath_; }

 private:
  int fd_ = -1;
  std::string target_;
  std::string tempPath_;
};

// How writeNewFile ended.
enum class NewFile {
  Written,       // the file is in place under its name
  CannotCreate,  // no file could be made in the directory (errno says why)
  Failed,        // writing or naming failed (errno says why); nothing is left behind
  Unsupported,   // the file system has no unnamed files: write through AtomicFile instead
  Exists,        // path appeared meanwhile; nothing is left behind
};

// Writes bytes as a file that has no older one to replace: an unnamed file of the directory
// that gets its name only once complete, so that a failure leaves nothing at all behind, with
// one directory entry instead of a temporary one and a rename. beforeNaming, when given, is
// called with path just before the file takes its name; written, when given, gets its status.
NewFile writeNewFile(const std::string& path, std::string_view bytes, bool sync,
                     void (*beforeNaming)(const std::string&) = nullptr,
                     struct stat* written = nullptr);

// Called after the rename of every commit; a false answer (errno set) fails that commit, though
// the file stays in place. This library's own definition is weak and does nothing; a backend
// whose storage keeps files only once told to (the browser's) defines it to make each completed
// file last there. A direct call, not a hook, so that the browser build can see it may wait.
bool afterCommit(const std::string& target);

// Temporary files start with this prefix, which no 8.3 directory listing can show, followed by
// the writer's process id and a dash: ".clayvane-tmp-4242-vase.WRL.k2x8q0ab".
inline constexpr std::string_view kTemporaryPrefix = ".clayvane-tmp-";

// A temporary file whose writer no longer runs is stale once it is this much older than now;
// the age keeps files of a writer elsewhere (another machine on a shared disk) safe meanwhile.
inline constexpr std::time_t kStaleTemporarySeconds = 10 * 60;

// The process id in a temporary file's name; 0 when name is not one (or has no valid id).
long temporaryFileWriter(std::string_view name);

// Removes from directory the regular temporary files whose writer process no longer exists and
// that last changed more than kStaleTemporarySeconds ago. A directory already looked through
// within that time is not looked through again, so a batch of writes into one directory reads
// it once. A read-only directory is left alone.
void removeStaleTemporaries(const std::string& directory);

// True when directory is a directory none of whose write bits is set. Writes into it are
// refused, even where the process could make them (root), as they are for a read-only file.
bool isReadOnlyDirectory(const std::string& directory);

}  // namespace clayvane
