// DOS-style names on the host: drive C: is the root, backslashes separate components, and each
// component finds its host name case-insensitively.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "platform/disk_internal.h"
#include "platform/host/host_directory.h"
#include "text/ascii.h"

namespace clayvane {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string joined(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// The first host name in byte order that equals name apart from letter case.
std::optional<std::string> findIgnoringCase(const std::string& directory, std::string_view name) {
  const DirectoryStream dir = openDirectory(directory.empty() ? "." : directory);
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!equalsIgnoringAsciiCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best;
}

}  // namespace

namespace detail {

HostPath resolveDosPath(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return {std::string(name), kErrPathNotFound};
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && isLetter(rest[0])) {
    if (upCase(rest[0]) != 'C') return {std::string(name), kErrInvalidDrive};
    rest.remove_prefix(2);
  }
  std::string path;
  if (!rest.empty() && isSeparator(rest.front())) path = "/";
  // Once a component has no host entry, the ones below it cannot have one either.
  bool searching = true;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty()) continue;
    std::string hostName(component);
    if (searching && component != "." && component != "..") {
      struct stat status {};
      if (::lstat(joined(path, component).c_str(), &status) != 0) {
        if (auto match = findIgnoringCase(path, component)) {
          hostName = std::move(*match);
        } else {
          searching = false;
        }
      }
    }
    path = joined(path, hostName);
  }
  return {std::move(path), 0};
}

}  // namespace detail

std::string resolveHostPath(std::string_view name) {
  detail::HostPath resolved = detail::resolveDosPath(name);
  return resolved.error == 0 ? std::move(resolved.path) : std::string(name);
}

}  // namespace clayvane
