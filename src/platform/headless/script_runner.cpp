// Running a program on a script: check every line first (nothing runs when a line is bad),
// reset the platform, run while the events are read from the text as the program takes them,
// and turn the way the run ended into a status and a one-line message.
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"
#include "platform/input_feed.h"
#include "platform/program.h"

namespace clayvane::headless {
namespace {

std::string configuredShotDirectory;

// Lines with input the program never took, read from the rest of the script. Letting go of a
// key or button the program has already seen is not input left over.
std::string linesLeftMessage(RunState& run) {
  ScriptEvents& events = run.script.events;
  std::size_t lines = 0;
  int first = 0;
  int last = 0;
  for (std::size_t i = run.next; i < events.size(); ++i) {
    const ScriptEvent& event = events[i];
    if (event.kind == EventKind::KeyUp || event.kind == EventKind::Release) continue;
    if (lines == 0) first = event.line;
    if (lines == 0 || event.line != last) ++lines;  // events come in line order
    last = event.line;
  }
  if (lines == 0) return {};
  return "program ended with " + std::to_string(lines) + " script line" + (lines == 1 ? "" : "s") +
         " left, the next is line " + std::to_string(first);
}

// Ends the feeding of device calls however the run ends, and lets go of the script's text.
struct ActiveRun {
  ActiveRun() { runState().active = true; }
  ~ActiveRun() {
    runState().active = false;
    runState().progressMs = runState().clockMs;
    runState().script.events.close();
  }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};

// Makes script the input of the device calls from the current clock on.
void startFeeding(Script script) {
  RunState& run = runState();
  const std::int64_t clock = run.clockMs;
  run = RunState{};
  run.script = std::move(script);
  run.clockMs = clock;
  run.progressMs = clock;
  run.shotDirectory = configuredShotDirectory;
  if (run.shotDirectory.empty()) {
    std::error_code ignored;
    run.shotDirectory = std::filesystem::current_path(ignored).string();
  }
  feedMousePresent(run.script.mouse);
  run.active = true;
}

}  // namespace

std::optional<ScriptError> loadScript(std::string_view text) {
  auto parsed = parseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) return *error;
  startFeeding(std::move(std::get<Script>(parsed)));
  return std::nullopt;
}

RunOutcome runScript(ScriptText script, const std::function<int()>& program) {
  // Every line is checked before anything is touched: a bad script runs nothing and changes
  // nothing.
  auto parsed = parseScript(std::move(script));
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    if (error->line == 0) return {kStatusBadScript, "script " + error->message};
    return {kStatusBadScript, "line " + std::to_string(error->line) + ": " + error->message};
  }

  resetGraphics();
  resetDisk();
  resetInput();
  runState().clockMs = 0;
  startFeeding(std::move(std::get<Script>(parsed)));
  ActiveRun active;
  RunOutcome outcome;
  try {
    const int status = program();
    const std::string left = linesLeftMessage(runState());
    outcome = left.empty() ? RunOutcome{status, {}} : RunOutcome{kStatusScriptMismatch, left};
  } catch (const ProgramExit& exit) {
    outcome = {exit.status, exit.message};
  }
  return outcome;
}

RunOutcome runScript(std::string_view script, const std::function<int()>& program) {
  return runScript(ScriptText::ofString(std::string(script)), program);
}

void setShotDirectory(std::string directory) {
  configuredShotDirectory = std::move(directory);
}

bool scriptExhausted() {
  const RunState& run = runState();
  return run.next >= run.script.events.size();
}

}  // namespace clayvane::headless
