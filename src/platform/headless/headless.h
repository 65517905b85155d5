// The headless backend: no window, a virtual clock, and a script that feeds the input.
//
// Provides: mouse (or none, by the script), keyboard with key repeat on the virtual clock,
// screenshots of either page as 16-colour PNGs. Does not provide: a window, host input.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace clayvane::headless {

// Exit statuses of a scripted run besides the program's own.
inline constexpr int kStatusShotFailed = 1;
inline constexpr int kStatusBadScript = 2;
inline constexpr int kStatusScriptMismatch = 3;

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script and makes it the input of the device calls from now on, without the
// reset runScript does; nothing runs yet. When the script runs out while the program waits,
// the waiting device call ends the program (ProgramExit, status 3).
std::optional<ScriptError> loadScript(std::string_view text);

struct RunOutcome {
  int status = 0;
  std::string message;  // one line when the run did not end cleanly
};

// Resets the platform state (graphics, disk faults, input, clock), loads the script and runs
// program. Status: the program's own when program and script end together; 2 for a script
// that does not parse; 3 when the script runs out while the program waits for input or the
// program ends with commands left; 1 when a shot cannot be written.
RunOutcome runScript(std::string_view script, const std::function<int()>& program);

// Where shots are written (default: the current directory).
void setShotDirectory(std::string directory);

// Writes a page as a 16-colour indexed PNG with the default palette.
bool writePagePng(int page, const std::string& path);

// The virtual clock and whether the script has events left.
std::int64_t virtualNowMs();
bool scriptExhausted();

}  // namespace clayvane::headless
