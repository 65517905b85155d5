// Temporary-file-and-rename writes on the host file system.
#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace clayvane {

namespace {

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kUniqueSuffix = ".XXXXXX";

// The temporary name carries the target's name for whoever finds it, cut so that the whole
// name stays within one path component even when the target's own name is near the limit.
std::string temporaryPattern(const std::string& target) {
  constexpr std::size_t kMaxBase = NAME_MAX - kTemporaryPrefix.size() - kUniqueSuffix.size();
  std::string base = baseOf(target);
  if (base.size() > kMaxBase) base.resize(kMaxBase);
  return directoryOf(target) + "/" + std::string(kTemporaryPrefix) + base +
         std::string(kUniqueSuffix);
}

// Renames from into to only when to does not exist; falls back to a hard link where the file
// system has no such rename.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open(const std::string& target) {
  discard();
  target_ = target;
  std::string pattern = temporaryPattern(target);
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  tempPath_ = pattern;
  // mkstemp makes the file 0600; give it the mode a plain create would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::commit(bool sync, ExistingTarget existing) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  bool ok = !sync || ::fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok) {
    ok = existing == ExistingTarget::Replace ? ::rename(tempPath_.c_str(), target_.c_str()) == 0
                                             : renameNoReplace(tempPath_, target_);
  }
  if (!ok) {
    const int saved = errno;
    ::unlink(tempPath_.c_str());
    errno = saved;
  }
  tempPath_.clear();
  return ok;
}

void AtomicFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace clayvane
