// The I/O error indicator, the fault seam for tests, and the small character services.
#include <array>
#include <cerrno>

#include "platform/disk_internal.h"
#include "text/ascii.h"

namespace clayvane {

namespace {

int ioError = 0;
bool ctrlBreakCheck = true;

constexpr std::size_t kDiskOpCount = static_cast<std::size_t>(DiskOp::FindFirst) + 1;
// Calls of each operation still to pass before its fault fires; -1 when none is armed.
std::array<int, kDiskOpCount> faultCountdown = [] {
  std::array<int, kDiskOpCount> none{};
  none.fill(-1);
  return none;
}();

}  // namespace

int ioResult() {
  const int code = ioError;
  ioError = 0;
  return code;
}

// The first failure of a sequence is kept: it says best what went wrong, and the later ones
// are usually its consequences (a write to a file that failed to open).
void setIoError(int code) {
  if (ioError == 0) ioError = code;
}

char upCase(char c) {
  return asciiUpper(c);
}

// Nothing on the host ends the program from the keyboard, so the flag is only kept.
void setCtrlBreakCheck(bool on) {
  ctrlBreakCheck = on;
}

void injectDiskFault(DiskOp op, int skip) {
  faultCountdown[static_cast<std::size_t>(op)] = skip < 0 ? 0 : skip;
}

void clearDiskFaults() {
  faultCountdown.fill(-1);
}

void resetDisk() {
  ioError = 0;
  clearDiskFaults();
}

namespace detail {

int peekIoError() {
  return ioError;
}

bool takeDiskFault(DiskOp op) {
  int& countdown = faultCountdown[static_cast<std::size_t>(op)];
  if (countdown < 0) return false;
  if (countdown > 0) {
    --countdown;
    return false;
  }
  countdown = -1;
  return true;
}

int errorFromErrno(int err, int fallback) {
  switch (err) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return kErrAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kErrDiskWrite;
    default:
      return fallback;
  }
}

}  // namespace detail

}  // namespace clayvane
