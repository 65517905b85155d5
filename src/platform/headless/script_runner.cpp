// Running a program on a script: parse first (nothing runs when a line is bad), reset the
// platform, run, and turn the way the run ended into a status and a one-line message.
#include <filesystem>
#include <set>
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

// Lines with input the program never took. Letting go of a key or button the program has
// already seen is not input left over.
std::string linesLeftMessage(const RunState& run) {
  std::set<int> lines;
  int next = 0;
  for (std::size_t i = run.next; i < run.script.events.size(); ++i) {
    const ScriptEvent& event = run.script.events[i];
    if (event.kind == EventKind::KeyUp || event.kind == EventKind::Release) continue;
    if (lines.empty()) next = event.line;
    lines.insert(event.line);
  }
  if (lines.empty()) return {};
  return "program ended with " + std::to_string(lines.size()) + " script line" +
         (lines.size() == 1 ? "" : "s") + " left, the next is line " + std::to_string(next);
}

// Ends the feeding of device calls however the run ends.
struct ActiveRun {
  ActiveRun() { runState().active = true; }
  ~ActiveRun() {
    runState().active = false;
    runState().progressMs = runState().clockMs;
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

RunOutcome runScript(std::string_view script, const std::function<int()>& program) {
  // Parsed before anything is touched: a bad script runs nothing and changes nothing.
  auto parsed = parseScript(script);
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

void setShotDirectory(std::string directory) {
  configuredShotDirectory = std::move(directory);
}

bool scriptExhausted() {
  const RunState& run = runState();
  return run.next >= run.script.events.size();
}

}  // namespace clayvane::headless
