// Ending the program from anywhere, and the one text console line.
#include "platform/program.h"

#include <cstdio>
#include <utility>

namespace clayvane {

void endProgram(int status, std::string message) {
  throw ProgramExit{status, std::move(message)};
}

void writeConsoleLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace clayvane
