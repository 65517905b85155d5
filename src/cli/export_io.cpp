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

// Checks what stands at path before anything is written: a refusal is cheap and leaves no
// temporary file behind.
bool targetAllowed(const std::string& path, bool force, std::string& reason) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      reason = path + " is a directory";
      return false;
    }
    if (!force) {
      reason = path + " already exists (--force replaces it)";
      return false;
    }
    if (!S_ISLNK(info.st_mode) && !hasWriteBit(info)) {
      reason = path + " is read-only";
      return false;
    }
  }
  const std::string directory = directoryOf(path);
  if (directoryIsReadOnly(directory)) {
    reason = "cannot write in " + directory + ": the directory is read-only";
    return false;
  }
  return true;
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
  if (!targetAllowed(path, options.force, reason)) return false;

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
    if (errno == EEXIST)
      reason = path + " already exists (--force replaces it)";
    else
      reason = "cannot write " + path + ": " + errnoText();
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
