// clayvane-replay: the modeller on the headless backend, driven by a script of input events,
// writing the screenshots the script asks for into the current directory.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/main_program.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "text/printable.h"

namespace {

constexpr const char* kUsage =
    "usage: clayvane-replay SCRIPT\n"
    "Runs CLAYVANE 3D without a window on the input events of SCRIPT, in the current\n"
    "directory, and writes the screenshots the script asks for there.\n"
    "Exit status: the program's own (0) when the program and the script end together;\n"
    "1 when a screenshot cannot be written; 2 for a script that cannot be read or parsed;\n"
    "3 when the script runs out while the program waits for input, or the program ends\n"
    "with script lines left.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return clayvane::headless::kStatusBadScript;
  }
  // An empty file is a script too (it runs out at the About panel); a directory is not. The
  // file is read as a stream, once to check every line and once to run them, so a script costs
  // a line's worth of memory whatever its length.
  auto text = clayvane::headless::ScriptText::open(argv[1]);
  if (!text) {
    std::fprintf(stderr, "clayvane-replay: cannot read %s\n",
                 clayvane::printableLine(argv[1]).c_str());
    return clayvane::headless::kStatusBadScript;
  }
  const auto outcome =
      clayvane::headless::runScript(std::move(*text), [] { return clayvane::mainProgram(); });
  if (!outcome.message.empty()) {
    std::fprintf(stderr, "clayvane-replay: %s\n", clayvane::printableLine(outcome.message).c_str());
  }
  return outcome.status;
}
