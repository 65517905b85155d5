// Files of fixed-size records: an existing file opened for reading and writing, or a new one
// that replaces its target when closed; a transfer of less than a whole record fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/disk_internal.h"
#include "platform/host/write_all.h"

namespace clayvane {

namespace {

using detail::HostFileMode;

// Reads from the file's position until the buffer is full or the file ends; false on a host
// read error.
bool readAt(detail::HostFile& file, std::span<std::uint8_t> buffer, std::size_t& count) {
  // Set before the loop so that callers get a valid number even when the first pread fails.
  count = 0;
  while (count < buffer.size()) {
    const ssize_t n = ::pread(file.fd, buffer.data() + count, buffer.size() - count,
                              static_cast<off_t>(file.position + count));
    // A signal may interrupt the call before any byte arrives, so the same range is asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Zero bytes means the end of the file, which is no error here; callers compare count with
    // what they asked for.
    if (n == 0) break;
    count += static_cast<std::size_t>(n);
  }
  // Reached only without a host error, so a failed read leaves the position alone. A short read
  // still moves it: in a 10-byte file with records of 6, the second read gets 4 bytes and ends at
  // position 10.
  file.position += count;
  return true;
}

bool writeAt(detail::HostFile& file, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  const bool ok =
      writeAllAt(file.fd, bytes.data(), bytes.size(), static_cast<off_t>(file.position), &done);
  // Unlike in readAt, the position moves by the reported count even when the write fails.
  file.position += done;
  return ok;
}

bool validRecordSize(RecordFile& file, int recordSize) {
  file.recordSize = recordSize;
  if (recordSize > 0) return true;
  // A fresh HostFile is in NotOpen mode, so a file that was open before is dropped and later
  // operations set 103.
  file.host = std::make_unique<detail::HostFile>();
  setIoError(kErrFileNotOpen);
  return false;
}

}  // namespace

// Defaulted here because destroying the unique_ptr needs the complete HostFile, which disk.h only
// declares.
RecordFile::RecordFile() = default;
RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

void resetRecords(RecordFile& file, std::string_view name, int recordSize) {
  if (validRecordSize(file, recordSize)) detail::openHostFile(file.host, name);
}

void rewriteRecords(RecordFile& file, std::string_view name, int recordSize) {
  if (validRecordSize(file, recordSize)) detail::createHostFile(file.host, name);
}

void readRecord(RecordFile& file, std::span<std::uint8_t> record) {
  if (!detail::isHostFileOpen(file.host)) return;
  detail::HostFile& host = *file.host;
  // A new file's position is always at its end, so there is nothing to read.
  if (record.size() != static_cast<std::size_t>(file.recordSize) ||
      host.mode != HostFileMode::Updating || detail::takeDiskFault(DiskOp::Read)) {
    setIoError(kErrDiskRead);
    return;
  }
  std::size_t count = 0;
  if (!readAt(host, record, count) || count < record.size()) setIoError(kErrDiskRead);
}

std::size_t readBlock(RecordFile& file, std::span<std::uint8_t> buffer) {
  if (!detail::isHostFileOpen(file.host)) return 0;
  detail::HostFile& host = *file.host;
  // A new file yields 0 bytes without touching the indicator, whereas readRecord reports an error.
  if (host.mode != HostFileMode::Updating) return 0;
  if (detail::takeDiskFault(DiskOp::Read)) {
    setIoError(kErrDiskRead);
    return 0;
  }
  std::size_t count = 0;
  if (!readAt(host, buffer, count)) setIoError(kErrDiskRead);
  return count;
}

void writeRecord(RecordFile& file, std::span<const std::uint8_t> record) {
  if (!detail::isHostFileOpen(file.host)) return;
  detail::HostFile& host = *file.host;
  if (record.size() != static_cast<std::size_t>(file.recordSize)) {
    setIoError(kErrDiskWrite);
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
  // This branch comes before the fault check below because appendHostFile makes its own; checking
  // twice would count one write as two calls.
  if (host.mode == HostFileMode::Creating) {
    detail::appendHostFile(host, bytes);
    return;
  }
  if (detail::takeDiskFault(DiskOp::Write) || !writeAt(host, record)) setIoError(kErrDiskWrite);
}

bool eofRecords(RecordFile& file) {
  // True also for a file that is not open, so a loop that reads until the end stops.
  if (!detail::isHostFileOpen(file.host)) return true;
  detail::HostFile& host = *file.host;
  if (host.mode != HostFileMode::Updating) return true;
  struct stat status {};
  // The size is asked for on each call because writeRecord can lengthen the file.
  if (::fstat(host.fd, &status) != 0) {
    setIoError(kErrDiskRead);
    return true;
  }
  return host.position >= static_cast<std::uint64_t>(status.st_size);
}

void closeRecords(RecordFile& file) {
  detail::closeHostFile(file.host);
}

}  // namespace clayvane
