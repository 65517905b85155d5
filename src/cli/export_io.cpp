// Reading shape files and writing worlds for clayvane-export, with plain POSIX calls.
#include "cli/export_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/atomic_file.h"
#include "platform/host/write_all.h"

namespace clayvane {

namespace {

std::string errnoText() {
  return std::strerror(errno);
}

std::string existsReason(const std::string& path) {
  return path + " already exists (--force replaces it)";
}

bool hasWriteBit(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

BeforeNamingHook beforeNaming = nullptr;

void callBeforeNaming(const std::string& path) {
  if (beforeNaming != nullptr) beforeNaming(path);
}

// What a file that is not a regular one is, for a message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "of another kind";
}

std::string notRegularReason(mode_t mode) {
  return std::string("not a regular file (") + kindOf(mode) + ")";
}

FileIdentity identityOf(const struct stat& info) {
  return FileIdentity{true, static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

// Sets *written, when asked for, to the file open on fd.
bool sameFile(const struct stat& info, const FileIdentity& identity) {
  return identity.known && static_cast<std::uint64_t>(info.st_dev) == identity.device &&
         static_cast<std::uint64_t>(info.st_ino) == identity.inode;
}

// A batch writes most of its worlds into one directory, so the last answer is kept.
bool directoryIsReadOnly(const std::string& directory) {
  static std::string lastDirectory;
  static bool lastReadOnly = false;
  if (directory != lastDirectory || lastDirectory.empty()) {
    lastReadOnly = isReadOnlyDirectory(directory);
    lastDirectory = directory;
  }
  return lastReadOnly;
}

enum class Target { Refused, Absent, Present };

// Checks what stands at path before anything is written: a refusal is cheap and leaves no
// temporary file behind. writePath is where the world goes: path itself, or the file that a
// symbolic link at path names; replaced is set to that file's status when it is to be replaced.
Target checkTarget(const std::string& path, const OutputWriteOptions& options,
                   std::string& writePath, std::optional<struct stat>& replaced,
                   std::string& reason) {
  writePath = path;
  replaced.reset();
  struct stat info {};
  const bool present = ::lstat(path.c_str(), &info) == 0;
  if (present) {
    // A link is judged by the file it names; a link that names nothing is replaced itself.
    const bool link = S_ISLNK(info.st_mode);
    const bool named = link && ::stat(path.c_str(), &info) == 0;
    if (!link || named) {
      if (S_ISDIR(info.st_mode)) {
        reason = path + " is a directory";
        return Target::Refused;
      }
      if (!S_ISREG(info.st_mode)) {
        reason = path + " is " + notRegularReason(info.st_mode);
        return Target::Refused;
      }
      if (sameFile(info, options.input)) {
        reason = path + " is the shape file itself";
        return Target::Refused;
      }
      if (options.earlier != nullptr) {
        if (const std::string* writer = options.earlier->writerOf(identityOf(info))) {
          reason = path + " was written by this run from " + *writer;
          return Target::Refused;
        }
      }
    }
    if (!options.force) {
      reason = existsReason(path);
      return Target::Refused;
    }
    if ((!link || named) && !hasWriteBit(info)) {
      reason = path + " is read-only";
      return Target::Refused;
    }
    if (!link || named) replaced = info;
    if (named) {
      if (char* real = ::realpath(path.c_str(), nullptr)) {
        writePath = real;
        std::free(real);
      }
    }
  }
  const std::string directory = directoryOfPath(writePath);
  if (directoryIsReadOnly(directory)) {
    reason = "cannot write in " + directory + ": the directory is read-only";
    return Target::Refused;
  }
  removeStaleTemporaries(directory);
  return present ? Target::Present : Target::Absent;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> readShapeBytes(const std::string& path,
                                                            ShapeBytes& buffer, std::string& reason,
                                                            FileIdentity* identity) {
  // Opening a FIFO would wait for a writer, and opening a device may act on it: anything but
  // a regular file is refused before it is opened, and once more by what was opened.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = "cannot open: " + errnoText();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = notRegularReason(info.st_mode);
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    reason = "cannot open: " + errnoText();
    return std::nullopt;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = notRegularReason(info.st_mode);
    ::close(fd);
    return std::nullopt;
  }
  if (identity != nullptr) *identity = identityOf(info);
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

bool writeOutputFile(const std::string& path, std::string_view text,
                     const OutputWriteOptions& options, std::string& reason,
                     FileIdentity* written) {
  std::string writePath;
  std::optional<struct stat> replaced;
  const Target target = checkTarget(path, options, writePath, replaced, reason);
  if (target == Target::Refused) return false;
  bool named = false;  // the seam has been passed
  if (target == Target::Absent) {
    // Nothing to replace: the file takes its name only once complete.
    struct stat info {};
    switch (writeNewFile(writePath, text, options.sync, beforeNaming,
                         written != nullptr ? &info : nullptr)) {
      case NewFile::Written:
        if (written != nullptr) *written = identityOf(info);
        return true;
      case NewFile::CannotCreate:
        reason = "cannot create a file beside " + path + ": " + errnoText();
        return false;
      case NewFile::Failed:
        reason = "cannot write " + path + ": " + errnoText();
        return false;
      case NewFile::Exists:
        // With force, another writer made the target meanwhile: it is replaced the
        // temporary-file way.
        if (!options.force) {
          reason = existsReason(path);
          return false;
        }
        named = true;
        break;
      case NewFile::Unsupported:
        break;
    }
  }

  AtomicFile file;
  if (!file.open(writePath)) {
    reason = "cannot create a file beside " + path + ": " + errnoText();
    return false;
  }
  // The access of the file replaced is set before any byte is written, so that neither the
  // bytes nor, after the rename, the name are ever open to more than they were.
  if (replaced && !file.keepAccessOf(*replaced)) {
    reason = "cannot give " + path + " the mode of the file it replaces: " + errnoText();
    return false;
  }
  if (!file.write(text)) {
    reason = "cannot write " + path + ": " + errnoText();
    return false;  // the temporary file goes with file
  }
  if (written != nullptr) {
    // The rename keeps the file, so the temporary file is the one that takes the name.
    struct stat info {};
    if (::lstat(file.temporaryPath().c_str(), &info) != 0) {
      reason = "cannot write " + path + ": " + errnoText();
      return false;
    }
    *written = identityOf(info);
  }
  if (!named) callBeforeNaming(writePath);
  const ExistingTarget existing = options.force ? ExistingTarget::Replace : ExistingTarget::Keep;
  if (!file.commit(options.sync, existing)) {
    reason = errno == EEXIST ? existsReason(path) : "cannot write " + path + ": " + errnoText();
    return false;
  }
  return true;
}

void WrittenFiles::add(const FileIdentity& file, std::string input) {
  if (file.known) inputs_.insert_or_assign({file.device, file.inode}, std::move(input));
}

const std::string* WrittenFiles::writerOf(const FileIdentity& file) const {
  if (!file.known) return nullptr;
  const auto found = inputs_.find({file.device, file.inode});
  return found == inputs_.end() ? nullptr : &found->second;
}

void setBeforeNamingHook(BeforeNamingHook hook) {
  beforeNaming = hook;
}

bool writeOutputToStdout(std::string_view text, std::string& reason) {
  if (writeAll(STDOUT_FILENO, text.data(), text.size())) return true;
  reason = "cannot write to standard output: " + errnoText();
  return false;
}

}  // namespace clayvane
