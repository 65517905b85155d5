// Pieces shared by the disk services' files: the open-file state behind TextFile and
// RecordFile, the fault seam's check, error-code mapping and DOS-name resolution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/host/atomic_file.h"

namespace clayvane {

namespace detail {

enum class HostFileMode {
  NotOpen,   // never opened, failed to open, or closed: every operation sets 103
  Creating,  // a new file, written to a temporary file that replaces the target on close
  Updating,  // an existing file opened for reading and writing
};

struct HostFile {
  HostFileMode mode = HostFileMode::NotOpen;
  AtomicFile output;    // Creating: the temporary file
  std::string pending;  // Creating: bytes not yet handed to the temporary file
  bool failed = false;  // Creating: a transfer failed, so the file must not replace the target
  int fd = -1;          // Updating: the open file
  std::uint64_t position = 0;

  HostFile() = default;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();
};

// Makes file (allocated if need be) a new, empty file that replaces name when committed;
// sets the indicator and leaves it not open on failure.
void createHostFile(std::unique_ptr<HostFile>& file, std::string_view name);
// Opens the existing file name for reading and writing; a read-only one fails.
void openHostFile(std::unique_ptr<HostFile>& file, std::string_view name);
// Appends bytes to a Creating file; false (indicator set) when they cannot be stored.
bool appendHostFile(HostFile& file, std::string_view bytes);
// Closes the file: a Creating one replaces its target only when nothing failed and the
// indicator is clear, and is removed otherwise. Sets 103 for a file that is not open.
void closeHostFile(std::unique_ptr<HostFile>& file);
// True when the file is open; otherwise sets 103.
bool isHostFileOpen(const std::unique_ptr<HostFile>& file);

// The indicator's value, left as it is.
int peekIoError();

// True when an injected fault fires on this call of op (the call then fails).
bool takeDiskFault(DiskOp op);

// The indicator's code for a failed host call's errno.
int errorFromErrno(int err, int fallback);

// A DOS-style name mapped onto the host: the path, or the indicator code when the name
// cannot name anything on the host (another drive, a NUL byte).
struct HostPath {
  std::string path;
  int error = 0;
};
HostPath resolveDosPath(std::string_view name);

}  // namespace detail

}  // namespace clayvane
