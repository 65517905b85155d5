// The directory part of a host path.
#include "platform/host/host_directory.h"

namespace clayvane {

std::string directoryOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace clayvane
