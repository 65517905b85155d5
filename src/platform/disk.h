// The disk services: the I/O error indicator, text files, files of fixed-size records,
// directory search, current and change directory, over the host file system seen as drive C:.
//
// The indicator: a failing operation sets it (if it is still 0); ioResult() returns it and
// clears it. Text output does nothing while it is set, and every operation on a file that
// failed to open sets it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clayvane {

// Error codes of the indicator.
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrInvalidDrive = 15;
inline constexpr int kErrDiskRead = 100;
inline constexpr int kErrDiskWrite = 101;
inline constexpr int kErrFileNotOpen = 103;

int ioResult();
void setIoError(int code);  // for the services themselves

namespace detail {
struct HostFile;
}

// A text file created for writing; lines end in CR LF.
struct TextFile {
  std::unique_ptr<detail::HostFile> host;
  TextFile();
  ~TextFile();
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
};
void rewriteText(TextFile& file, std::string_view name);
void writeText(TextFile& file, std::string_view text);
void writeLine(TextFile& file, std::string_view text);  // text, then CR LF
void closeText(TextFile& file);

// A file of fixed-size records (6 for shape files, 128 for the existence test).
struct RecordFile {
  std::unique_ptr<detail::HostFile> host;
  int recordSize = 128;
  RecordFile();
  ~RecordFile();
  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
};
// Opens an existing file for reading and writing (a read-only file fails, even for root).
void resetRecords(RecordFile& file, std::string_view name, int recordSize);
// Creates (or replaces, on close) the named file.
void rewriteRecords(RecordFile& file, std::string_view name, int recordSize);
// One whole record, or the indicator is set.
void readRecord(RecordFile& file, std::span<std::uint8_t> record);
void writeRecord(RecordFile& file, std::span<const std::uint8_t> record);
// Reads up to buffer.size() bytes from the position; returns how many were read (not an
// error when fewer).
std::size_t readBlock(RecordFile& file, std::span<std::uint8_t> buffer);
bool eofRecords(RecordFile& file);  // position >= size
void closeRecords(RecordFile& file);

// Directory search: status 0 found, 18 no more entries, other values failure.
inline constexpr int kSearchFound = 0;
inline constexpr int kSearchNoMoreFiles = 18;
inline constexpr std::uint8_t kArchiveAttribute = 32;
struct SearchRec {
  std::string name;  // NAME.EXT, upper-cased, at most 12 characters
  std::vector<std::string> matches;
  std::size_t next = 0;
};
int findFirst(std::string_view pattern, std::uint8_t attribute, SearchRec& search);
int findNext(SearchRec& search);

// "C:\" followed by the host path with backslashes, upper-cased (ASCII letters only, other
// bytes kept); drive 0 is the current one. Empty when that path would not fit in a text of
// the system. The indicator is left as it was.
std::string getDir(int drive);
// The whole text counts: a leading letter and colon select that drive first (only C: exists);
// letter and colon alone stop there; otherwise the directory changes to what the text names, a
// failure (or a text longer than a text of the system) setting the indicator.
void chDir(std::string_view text);

char upCase(char c);
void setCtrlBreakCheck(bool on);  // no key ends the program either way

// Host path a DOS-style name resolves to (exact match first, else the first case-insensitive
// match in byte order); the name as given when nothing matches.
std::string resolveHostPath(std::string_view name);

// Fault seam for tests: the given operation fails once, on its (skip + 1)-th call from now on
// (counting the calls that reach the host file system).
enum class DiskOp { Open, Create, Read, Write, Close, FindNext, FindFirst };
void injectDiskFault(DiskOp op, int skip = 0);
void clearDiskFaults();
void resetDisk();  // indicator 0, no faults

}  // namespace clayvane
