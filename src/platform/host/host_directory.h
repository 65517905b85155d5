// Host directories: an open directory stream that closes itself, and the directory part of a
// path.
#pragma once

#include <dirent.h>

#include <memory>
#include <string>

namespace clayvane {

struct DirectoryCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// An open directory stream (opendir), closed when it goes; empty when the open failed.
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

inline DirectoryStream openDirectory(const std::string& path) {
  return DirectoryStream(::opendir(path.c_str()));
}

// The directory part of a path: "." for a bare name, "/" for a name in the root.
std::string directoryOfPath(const std::string& path);

}  // namespace clayvane
