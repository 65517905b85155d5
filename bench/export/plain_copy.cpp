// The yardstick for the exporter's speed: reads each FILE as the exporter does and writes the
// same bytes to the file the exporter would write (base name + ".WRL"), with a plain create.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/export_io.h"
#include "cli/export_options.h"

int main(int argc, char** argv) {
  clayvane::ShapeBytes buffer{};
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string reason;
    const auto bytes = clayvane::readShapeBytes(argv[i], buffer, reason);
    const std::string target = clayvane::worldPathFor(argv[i]);
    const int fd =
        bytes ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    const bool ok =
        fd >= 0 &&
        ::write(fd, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size()) &&
        ::close(fd) == 0;
    if (!ok) {
      std::fprintf(stderr, "%s: cannot copy\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
