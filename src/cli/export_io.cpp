// Reading shape files and writing worlds for clayvane-export, with plain POSIX calls.
#include "cli/export_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/atomic_file.h"

namespace clayvane {

namespace {

std::string errnoText() {
  return std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string existsReason(const std::string& path) {
  return path + " already exists (--force replaces it)";
}

bool hasWriteBit(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// A batch writes most of its worlds into one directory, so the last answer is kept.
bool directoryIsReadOnly(const std::string& directory) {
  static std::string lastDirectory;
  static bool lastReadOnly = false;
  if (directory != lastDirectory || lastDirectory.empty()) {
    struct stat info {};
    lastReadOnly =
        ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && !hasWriteBit(info);
    lastDirectory = directory;
  }
  return lastReadOnly;
}

enum class Target { Refused, Absent, Present };

// Checks what stands at path before anything is written: a refusal is cheap and leaves no
// temporary file behind.
Target checkTarget(const std::string& path, bool force, std::string& reason) {
  struct stat info {};
  const bool present = ::lstat(path.c_str(), &info) == 0;
  if (present) {
    if (S_ISDIR(info.st_mode)) {
      reason = path + " is a directory";
      return Target::Refused;
    }
    if (!force) {
      reason = existsReason(path);
      return Target::Refused;
    }
    if (!S_ISLNK(info.st_mode) && !hasWriteBit(info)) {
      reason = path + " is read-only";
      return Target::Refused;
    }
  }
  const std::string directory = directoryOf(path);
  if (directoryIsReadOnly(directory)) {
    reason = "cannot write in " + directory + ": the directory is read-only";
    return Target::Refused;
  }
  return present ? Target::Present : Target::Absent;
}

enum class Unnamed { Written, Failed, Unsupported };

// Writes a world that has no older file to replace as an unnamed file of its directory, which
// gets its name only once complete: one directory entry a world instead of a temporary one and
// a rename, and nothing at all is left behind by a failure. Unsupported where the file system
// has no unnamed files; the caller then takes the temporary-file way.
Unnamed writeUnnamed(const std::string& path, std::string_view text, bool sync,
                     std::string& reason) {
  const int fd = ::open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return Unnamed::Unsupported;
    reason = "cannot create a file beside " + path + ": " + errnoText();
    return Unnamed::Failed;
  }
  const char* bytes = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      bytes += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (ok && sync) ok = ::fsync(fd) == 0;
  if (!ok) {
    reason = "cannot write " + path + ": " + errnoText();
    ::close(fd);
    return Unnamed::Failed;
  }
  // Naming the open file needs either the right to search by descriptor or /proc.
  bool named = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
  if (!named && errno != EEXIST) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    named = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (!named) {
    // Without either (no /proc, say) the temporary-file way still works; a real failure
    // there is reported by it.
    const bool exists = errno == EEXIST;
    ::close(fd);
    if (!exists) return Unnamed::Unsupported;
    reason = existsReason(path);
    return Unnamed::Failed;
  }
  if (::close(fd) != 0) {
    reason = "cannot write " + path + ": " + errnoText();
    ::unlink(path.c_str());
    return Unnamed::Failed;
  }
  return Unnamed::Written;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> readShapeBytes(const std::string& path,
                                                            ShapeBytes& buffer,
                                                            std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = "cannot open: " + errnoText();
    return std::nullopt;
  }
  std::size_t size = 0;
  while (size < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = "cannot read: " + errnoText();
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::span<const std::uint8_t>(buffer.data(), size);
}

bool writeWorldFile(const std::string& path, std::string_view text,
                    const WorldWriteOptions& options, std::string& reason) {
  const Target target = checkTarget(path, options.force, reason);
  if (target == Target::Refused) return false;
  if (target == Target::Absent) {
    const Unnamed unnamed = writeUnnamed(path, text, options.sync, reason);
    if (unnamed != Unnamed::Unsupported) return unnamed == Unnamed::Written;
  }

  AtomicFile file;
  if (!file.open(path)) {
    reason = "cannot create a file beside " + path + ": " + errnoText();
    return false;
  }
  if (!file.write(text)) {
    reason = "cannot write " + path + ": " + errnoText();
    return false;  // the temporary file goes with file
  }
  const ExistingTarget existing = options.force ? ExistingTarget::Replace : ExistingTarget::Keep;
  if (!file.commit(options.sync, existing)) {
    reason = errno == EEXIST ? existsReason(path) : "cannot write " + path + ": " + errnoText();
    return false;
  }
  return true;
}

bool writeWorldToStdout(std::string_view text, std::string& reason) {
  const char* bytes = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = "cannot write to standard output: " + errnoText();
      return false;
    }
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace clayvane
