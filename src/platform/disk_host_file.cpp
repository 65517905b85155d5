// The open-file state shared by text and record files: creating through a temporary file that
// replaces the target only when complete, opening an existing file, and closing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/disk_internal.h"
#include "text/text_limit.h"

namespace clayvane::detail {

namespace {

// Output is handed to the host in blocks of this size rather than a system call per line.
constexpr std::size_t kFlushSize = 64 * 1024;

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

bool flushPending(HostFile& file) {
  const bool ok = file.output.write(file.pending);
  file.pending.clear();
  if (!ok) {
    file.failed = true;
    setIoError(kErrDiskWrite);
  }
  return ok;
}

}  // namespace

HostFile::~HostFile() {
  if (fd >= 0) ::close(fd);
}

void createHostFile(std::unique_ptr<HostFile>& file, std::string_view name) {
  // A file still open is dropped: its unfinished output never replaces anything.
  file = std::make_unique<HostFile>();
  if (takeDiskFault(DiskOp::Create)) {
    setIoError(kErrAccessDenied);
    return;
  }
  const HostPath resolved = resolveDosPath(capText(name));
  if (resolved.error != 0) {
    setIoError(resolved.error);
    return;
  }
  if (resolved.path.empty()) {
    setIoError(kErrPathNotFound);
    return;
  }
  std::string target = resolved.path;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    // Only a writable regular file may be replaced; a read-only one fails even for root.
    if (!S_ISREG(old.st_mode) || (old.st_mode & kAnyWriteBit) == 0) {
      setIoError(kErrAccessDenied);
      return;
    }
    // Through a link the file it names is replaced, and the link stays.
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    }
  } else if (errno != ENOENT) {
    setIoError(errorFromErrno(errno, kErrPathNotFound));
    return;
  }
  // A directory without write bits is read-only, even for root, as a file without them is.
  if (isReadOnlyDirectory(directoryOfPath(target))) {
    setIoError(kErrAccessDenied);
    return;
  }
  if (!file->output.open(target)) {
    const int err = errno;
    setIoError(err == ENOENT ? kErrPathNotFound : errorFromErrno(err, kErrAccessDenied));
    return;
  }
  // The replacement keeps the owner and permissions of the file it replaces, as far as the
  // system lets it.
  if (exists) (void)file->output.keepAccessOf(old);
  file->mode = HostFileMode::Creating;
}

void openHostFile(std::unique_ptr<HostFile>& file, std::string_view name) {
  file = std::make_unique<HostFile>();
  if (takeDiskFault(DiskOp::Open)) {
    setIoError(kErrFileNotFound);
    return;
  }
  const HostPath resolved = resolveDosPath(capText(name));
  if (resolved.error != 0) {
    setIoError(resolved.error);
    return;
  }
  struct stat status {};
  if (resolved.path.empty() || ::stat(resolved.path.c_str(), &status) != 0) {
    setIoError(resolved.path.empty() ? kErrFileNotFound : errorFromErrno(errno, kErrFileNotFound));
    return;
  }
  // The open asks for writing too, so a file without a write bit fails, even for root.
  if (!S_ISREG(status.st_mode) || (status.st_mode & kAnyWriteBit) == 0) {
    setIoError(kErrAccessDenied);
    return;
  }
  const int fd = ::open(resolved.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    setIoError(errorFromErrno(errno, kErrAccessDenied));
    return;
  }
  // The name may have been replaced by something else between the check and the open.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    setIoError(kErrAccessDenied);
    return;
  }
  file->fd = fd;
  file->position = 0;
  file->mode = HostFileMode::Updating;
}

bool appendHostFile(HostFile& file, std::string_view bytes) {
  if (takeDiskFault(DiskOp::Write)) {
    file.failed = true;
    setIoError(kErrDiskWrite);
    return false;
  }
  file.pending.append(bytes);
  return file.pending.size() < kFlushSize || flushPending(file);
}

bool isHostFileOpen(const std::unique_ptr<HostFile>& file) {
  if (file && file->mode != HostFileMode::NotOpen) return true;
  setIoError(kErrFileNotOpen);
  return false;
}

void closeHostFile(std::unique_ptr<HostFile>& file) {
  if (!isHostFileOpen(file)) return;
  HostFile& open = *file;
  const bool fault = takeDiskFault(DiskOp::Close);
  if (open.mode == HostFileMode::Updating) {
    if (::close(open.fd) != 0 || fault) setIoError(kErrDiskWrite);
    open.fd = -1;
  } else {
    // A failed transfer whose code was already read still keeps the file from replacing
    // the target, and says so again.
    if (open.failed) setIoError(kErrDiskWrite);
    bool keep = peekIoError() == 0;
    if (keep && !open.pending.empty()) keep = flushPending(open);
    if (keep && fault) {
      setIoError(kErrDiskWrite);
      keep = false;
    }
    if (keep && !open.output.commit(true)) setIoError(kErrDiskWrite);
    open.output.discard();
    open.pending.clear();
  }
  open.mode = HostFileMode::NotOpen;
}

}  // namespace clayvane::detail
