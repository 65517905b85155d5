// clayvane: the modeller in a window (SDL2 backend). It takes no arguments.
#include <cstdio>
#include <string_view>

#include "app/main_program.h"
#include "platform/graphics.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    std::fputs(
        "usage: clayvane\n"
        "CLAYVANE 3D, a modeller for turned objects. It takes no arguments; files are\n"
        "read and written in the current directory.\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  try {
    return clayvane::mainProgram();
  } catch (const clayvane::ProgramExit& exit) {
    // The window was closed, or no window could be opened.
    if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
    clayvane::closegraph();
    return exit.status;
  }
}
