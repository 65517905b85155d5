// Splitting host paths, the one way every host-side writer and reader does it.
#include "platform/host/host_directory.h"

#include <filesystem>

namespace clayvane {

std::string directoryOfPath(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string baseNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string withoutExtension(const std::string& path) {
  const std::string base = baseNameOf(path);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos) return path;
  return path.substr(0, path.size() - (base.size() - dot));
}

}  // namespace clayvane
