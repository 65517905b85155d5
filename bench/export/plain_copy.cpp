// The yardstick for the exporter's speed: reads each FILE as the exporter does and writes the
// same bytes to the file the exporter would write (base name + ".WRL"), with a plain create.
// With --sizes LIST ENDING, it writes instead as many bytes as line i of LIST says for file i
// (the sizes of the exporter's mesh files), to base name + ENDING.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/export_io.h"

int main(int argc, char** argv) {
  clayvane::ShapeBytes buffer{};
  int first = 1;
  std::vector<std::size_t> sizes;
  std::string ending = ".WRL";
  if (argc > 3 && std::string(argv[1]) == "--sizes") {
    std::ifstream list(argv[2]);
    for (std::size_t size; list >> size;) sizes.push_back(size);
    ending = argv[3];
    first = 4;
  }
  std::size_t largest = 0;
  for (const std::size_t size : sizes) largest = std::max(largest, size);
  const std::string filler(largest, 'x');
  int status = 0;
  for (int i = first; i < argc; ++i) {
    std::string reason;
    const auto bytes = clayvane::readShapeBytes(argv[i], buffer, reason);
    std::string target = argv[i];
    const std::size_t slash = target.rfind('/');
    const std::size_t dot = target.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) target.resize(dot);
    target += ending;
    const int fd =
        bytes ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    const std::size_t index = static_cast<std::size_t>(i - first);
    const char* data = sizes.empty() ? reinterpret_cast<const char*>(bytes->data()) : filler.data();
    const std::size_t size = sizes.empty() ? bytes->size() : sizes.at(index);
    const bool ok =
        fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size) && ::close(fd) == 0;
    if (!ok) {
      std::fprintf(stderr, "%s: cannot copy\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
