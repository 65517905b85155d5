// The host write loop and its test seam.
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace clayvane {

namespace {

// Read without a lock at each attempt, so it must be changed only while no write is running.
HostWriteCall writeForTest = nullptr;

// A negative offset is the mark for writing at the file's own position, and is passed on
// unchanged.
ssize_t writeOnce(int fd, const char* bytes, std::size_t size, off_t offset) {
  if (writeForTest != nullptr) return writeForTest(fd, bytes, size, offset);
  return offset < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, offset);
}

// Short writes are continued: with size 10 at offset 100, a call that takes 4 is followed by one
// for 6 bytes at 104. Size 0 succeeds without a call.
bool writeLoop(int fd, const void* data, std::size_t size, off_t offset, std::size_t* written) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = writeOnce(fd, bytes + done, size - done,
                                offset < 0 ? offset : offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing and reports nothing would take nothing again.
      if (n == 0) errno = EIO;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return ok;
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t size, std::size_t* written) {
  return writeLoop(fd, data, size, -1, written);
}

bool writeAllAt(int fd, const void* data, std::size_t size, off_t offset, std::size_t* written) {
  // Must come before the loop, which would take a negative offset as a plain write at the current
  // position.
  if (offset < 0) {
    if (written != nullptr) *written = 0;
    errno = EINVAL;
    return false;
  }
  return writeLoop(fd, data, size, offset, written);
}

void setHostWriteForTest(HostWriteCall call) {
  writeForTest = call;
}

}  // namespace clayvane
