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

// The directory part of a host path: "." for a bare name, "/" for a name in the root.
std::string directoryOfPath(const std::string& path);

// The last component of a host path: "vase.pot" of "dir/vase.pot", empty for "dir/".
std::string baseNameOf(const std::string& path);

// A host path without the extension of its last component ("dir/vase" of "dir/vase.pot"): the
// last dot of the last component and what follows go, also when that dot starts it.
std::string withoutExtension(const std::string& path);

}  // namespace clayvane
