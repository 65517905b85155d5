// The current directory read as a C: path, and changing it with the drive rules: only drive
// C:, the host's root, exists. A text is used whole or not at all, so a change never lands
// anywhere other than where the text names.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/disk_internal.h"
#include "text/ascii.h"
#include "text/text_limit.h"

namespace clayvane {

namespace {

constexpr int kDriveC = 3;

// The host's working directory, or empty when it cannot be read.
std::string hostWorkingDirectory() {
  std::error_code error;
  std::string path = std::filesystem::current_path(error).string();
  if (error) return {};
  return path;
}

}  // namespace

// Drive 0 (the current one) and 3 read the host's directory. Another drive letter reads as
// its root, with nothing on it to check; a number that names no drive reads as empty, and so
// does a directory whose C: path is longer than a text can hold (a cut path would name an
// ancestor or another folder).
std::string getDir(int drive) {
  if (drive != 0 && drive != kDriveC) {
    if (drive < 1 || drive > 26) return {};
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\";
  }
  const std::string host = hostWorkingDirectory();
  if (host.empty() || host.front() != '/') return {};
  std::string text = "C:\\";
  for (std::size_t i = 1; i < host.size(); ++i) text += host[i] == '/' ? '\\' : upCase(host[i]);
  if (characterCount(text) > MaxTextLength) return {};
  return text;
}

// The whole text is used; one longer than a text of the system can hold fails.
void chDir(std::string_view text) {
  if (text.empty()) return;
  if (characterCount(text) > MaxTextLength) {
    setIoError(kErrPathNotFound);
    return;
  }
  if (text.size() >= 2 && text[1] == ':' && isLetter(text[0])) {
    if (upCase(text[0]) != 'C') {
      setIoError(kErrInvalidDrive);
      return;
    }
    if (text.size() == 2) return;
  }
  const detail::HostPath resolved = detail::resolveDosPath(text);
  if (resolved.error != 0 || resolved.path.empty() || ::chdir(resolved.path.c_str()) != 0) {
    setIoError(kErrPathNotFound);
  }
}

}  // namespace clayvane
