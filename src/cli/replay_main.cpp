// clayvane-replay: the modeller on the headless backend, driven by a script of input events,
// writing the screenshots the script asks for into the current directory.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/main_program.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"

namespace {

constexpr const char* kUsage =
    "usage: clayvane-replay SCRIPT\n"
    "Runs CLAYVANE 3D without a window on the input events of SCRIPT, in the current\n"
    "directory, and writes the screenshots the script asks for there.\n"
    "Exit status: the program's own (0) when the program and the script end together;\n"
    "1 when a screenshot cannot be written; 2 for a script that cannot be read or parsed;\n"
    "3 when the script runs out while the program waits for input, or the program ends\n"
    "with script lines left.\n";

// A message as one line on a terminal: bytes other than printable ASCII shown as '?'.
std::string printable(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return line;
}

// Reads at most one byte more than a script may hold, so a huge file or an endless device
// costs no more than that.
bool readScript(const char* path, std::string& text) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  text.resize(clayvane::headless::MaxScriptBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return false;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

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
  std::string text;
  if (!readScript(argv[1], text)) {
    std::fprintf(stderr, "clayvane-replay: cannot read %s\n", printable(argv[1]).c_str());
    return clayvane::headless::kStatusBadScript;
  }
  const auto outcome = clayvane::headless::runScript(text, [] { return clayvane::mainProgram(); });
  if (!outcome.message.empty()) {
    std::fprintf(stderr, "clayvane-replay: %s\n", printable(outcome.message).c_str());
  }
  return outcome.status;
}
