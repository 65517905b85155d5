// clayvane-replay: the modeller on the headless backend, driven by a script of input events,
// writing the screenshots the script asks for into the current directory.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/main_program.h"
#include "platform/headless/headless.h"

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
  // An empty file is a script too (it runs out at the About panel); a directory is not.
  std::error_code error;
  std::ifstream in;
  if (!std::filesystem::is_directory(argv[1], error)) in.open(argv[1], std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "clayvane-replay: cannot read %s\n", argv[1]);
    return clayvane::headless::kStatusBadScript;
  }
  const auto outcome = clayvane::headless::runScript(text, [] { return clayvane::mainProgram(); });
  if (!outcome.message.empty()) {
    std::fprintf(stderr, "clayvane-replay: %s\n", outcome.message.c_str());
  }
  return outcome.status;
}
