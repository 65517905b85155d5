// Temporary-file-and-rename writes on the host file system.
#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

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

constexpr std::size_t kUniqueChars = 8;
constexpr int kMaxCreateAttempts = 100;

// Eight characters that differ from call to call and from process to process; the exclusive
// create below, not the name, is what guarantees that no other file is taken over.
std::string uniqueSuffix() {
  static std::uint64_t state = [] {
    std::random_device seed;
    return (static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
           static_cast<std::uint64_t>(::getpid());
  }();
  // splitmix64
  state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out(".", 1);
  for (std::size_t i = 0; i < kUniqueChars; ++i) {
    out += kDigits[z % kDigits.size()];
    z /= kDigits.size();
  }
  return out;
}

// The temporary name carries the target's name for whoever finds it, cut so that the whole
// name stays within one path component even when the target's own name is near the limit.
std::string temporaryStem(const std::string& target) {
  constexpr std::size_t kMaxBase = NAME_MAX - kTemporaryPrefix.size() - 1 - kUniqueChars;
  std::string base = baseOf(target);
  if (base.size() > kMaxBase) base.resize(kMaxBase);
  return directoryOf(target) + "/" + std::string(kTemporaryPrefix) + base;
}

#if defined(RENAME_NOREPLACE)
// Renames from into to only when to does not exist; falls back to a hard link where the file
// system has no such rename.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}
#else
// The browser toolchain's C library has neither renameat2 nor hard links. Its program runs on
// one thread and is the only writer of its folder, so a look before the rename keeps an
// existing target.
bool renameNoReplace(const std::string& from, const std::string& to) {
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open(const std::string& target) {
  discard();
  target_ = target;
  const std::string stem = temporaryStem(target);
  // An exclusive create with mode 0666 gives the file the mode a plain create would have
  // (the umask applies), and never opens a file that is already there.
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    std::string path = stem + uniqueSuffix();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = std::move(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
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
    if (ok) {
      tempPath_.clear();
      return afterCommit(target_);
    }
  }
  const int saved = errno;
  ::unlink(tempPath_.c_str());
  errno = saved;
  tempPath_.clear();
  return false;
}

__attribute__((weak)) bool afterCommit(const std::string&) {
  return true;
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
