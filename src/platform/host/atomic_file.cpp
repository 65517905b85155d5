// Temporary-file-and-rename writes on the host file system.
#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/host/write_all.h"

namespace clayvane {

namespace {

constexpr std::size_t kUniqueChars = 8;
constexpr std::size_t kMaxPidDigits = 10;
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

// The temporary name carries the writer's process id and the target's name for whoever finds
// it, cut so that the whole name stays within one path component even when the target's own
// name is near the limit.
std::string temporaryStem(const std::string& target) {
  constexpr std::size_t kMaxBase =
      NAME_MAX - kTemporaryPrefix.size() - kMaxPidDigits - 1 - 1 - kUniqueChars;
  std::string base = baseNameOf(target);
  if (base.size() > kMaxBase) base.resize(kMaxBase);
  return directoryOfPath(target) + "/" + std::string(kTemporaryPrefix) +
         std::to_string(::getpid()) + "-" + base;
}

// True when no process with this id exists; a process of another user still exists.
bool processIsGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Whether directory was looked through for stale files within the last
// kStaleTemporarySeconds; records it as looked through now when not. A few directories are
// remembered, the oldest entry making room.
bool sweptRecently(const std::string& directory, std::time_t now) {
  struct Sweep {
    std::string directory;
    std::time_t at = 0;
  };
  static std::array<Sweep, 8> recent;
  static std::size_t next = 0;
  for (Sweep& sweep : recent) {
    if (sweep.directory != directory) continue;
    if (now >= sweep.at && now - sweep.at < kStaleTemporarySeconds) return true;
    sweep.at = now;
    return false;
  }
  recent[next] = Sweep{directory, now};
  next = (next + 1) % recent.size();
  return false;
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

NewFile writeNewFile(const std::string& path, std::string_view bytes, bool sync,
                     void (*beforeNaming)(const std::string&), struct stat* written) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  const int fd = ::open(directoryOfPath(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return NewFile::Unsupported;
    return NewFile::CannotCreate;
  }
  const auto fail = [fd] {
    const int error = errno;
    ::close(fd);
    errno = error;
    return NewFile::Failed;
  };
  if (!writeAll(fd, bytes.data(), bytes.size())) return fail();
  if (sync && ::fsync(fd) != 0) return fail();
  if (written != nullptr && ::fstat(fd, written) != 0) return fail();
  if (beforeNaming != nullptr) beforeNaming(path);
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
    return exists ? NewFile::Exists : NewFile::Unsupported;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
    return NewFile::Failed;
  }
  return NewFile::Written;
#else
  (void)path;
  (void)bytes;
  (void)sync;
  (void)beforeNaming;
  (void)written;
  return NewFile::Unsupported;
#endif
}

bool isReadOnlyDirectory(const std::string& directory) {
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

long temporaryFileWriter(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  long pid = 0;
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
    if (digits == kMaxPidDigits) return 0;
    pid = pid * 10 + (name[digits] - '0');
    ++digits;
  }
  // Only a positive id that a process can have: 0 and negative ones name process groups.
  if (digits == 0 || digits == name.size() || name[digits] != '-') return 0;
  return pid > 0 && pid <= INT_MAX ? pid : 0;
}

void removeStaleTemporaries(const std::string& directory) {
  const std::time_t now = std::time(nullptr);
  if (sweptRecently(directory, now) || isReadOnlyDirectory(directory)) return;
  const DirectoryStream dir = openDirectory(directory);
  if (!dir) return;
  const int fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const long pid = temporaryFileWriter(entry->d_name);
    if (pid == 0 || pid == ::getpid() || !processIsGone(pid)) continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || now - info.st_mtime <= kStaleTemporarySeconds) continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
}

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open(const std::string& target) {
  discard();
  target_ = target;
  removeStaleTemporaries(directoryOfPath(target));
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
  return writeAll(fd_, data, size);
}

bool AtomicFile::keepAccessOf(const struct stat& old) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // Only root may give a file away; anyone else may still keep the old group when they belong
  // to it, and otherwise keeps the file their own. The owner goes first: a change of owner may
  // clear the set-id bits that the mode then restores.
  if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
    // Refused to anyone but root, and by file systems that keep their own owners; the mode
    // still holds.
  }
  return ::fchmod(fd_, old.st_mode & 07777) == 0;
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
