// Ending the program from anywhere (a closed window, a script that ran out): a ProgramExit
// unwinds the stack to main or to the replay and test drivers, which shut graphics down and
// return its status. The system's own code never throws or catches it.
#pragma once

#include <string>
#include <string_view>

namespace clayvane {

struct ProgramExit {
  int status = 0;
  std::string message;  // one line for stderr, or empty
};

[[noreturn]] void endProgram(int status, std::string message = {});

// The text console line for when graphics cannot start.
void writeConsoleLine(std::string_view text);

}  // namespace clayvane
