// Splitting host paths, the one way every host-side writer and reader does it.
#include "platform/host/host_directory.h"

#include <filesystem>

namespace clayvane {

namespace {

// A name without a separator (the common case of a batch run in its folder) is its own base
// name in the working directory, with no path to take apart.
bool isBareName(const std::string& path) {
  return path.find('/') == std::string::npos;
}

}  // namespace

std::string directoryOfPath(const std::string& path) {
  if (isBareName(path)) return ".";
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string baseNameOf(const std::string& path) {
  if (isBareName(path)) return path;
  return std::filesystem::path(path).filename().string();
}

std::string withoutExtension(const std::string& path) {
  const std::string base = baseNameOf(path);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) return path;
  return path.substr(0, path.size() - (base.size() - dot));
}

}  // namespace clayvane
