// The headless backend: a virtual clock that every device call advances by 1 ms, and the
// script's events applied one at a time through the input feed once the program waits for
// input: a whole pass of its poll loop (until a device-call site comes round again) found
// nothing new since the last news or event. While it waits through a script wait, the clock
// jumps to the next moment that can bring news (a key repeat, the wait's end).
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"
#include "platform/host/atomic_file.h"
#include "platform/input_feed.h"
#include "platform/program.h"

namespace clayvane {
namespace headless {
namespace {

RunState state;

// The program waits through a script wait: nothing can change before the next key repeat or
// the wait's end, so the clock moves to just before it instead of ticking there call by call.
void skipIdleTime(RunState& run) {
  std::int64_t target = run.waitUntilMs;
  if (const auto repeat = nextKeyRepeatMs()) target = std::min(target, *repeat);
  // Two early: the last steps are taken call by call, as without the jump.
  if (target - 2 > run.clockMs) run.clockMs = target - 2;
}

// A file without a write bit is read-only, also for root: a shot never replaces it.
bool isReadOnlyFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Writes the page a shot names, or ends the run with status 1. A shot goes nowhere a directory
// without write bits stands, as the exporter's outputs do not: refused also where the process
// could write there (root), before the page is encoded.
void writeShot(const ScriptEvent& event) {
  if (isReadOnlyDirectory(state.shotDirectory))
    endProgram(kStatusShotFailed, "line " + std::to_string(event.line) + ": cannot write in " +
                                      state.shotDirectory + ": the directory is read-only");
  const int page = event.shotPage >= 0 ? event.shotPage : getvisualpage();
  const std::filesystem::path path = std::filesystem::path(state.shotDirectory) / event.shotName;
  const std::string failure = "line " + std::to_string(event.line) + ": cannot write shot ";
  if (isReadOnlyFile(path)) endProgram(kStatusShotFailed, failure + path.string() + " (read-only)");
  if (!writePagePng(page, path.string())) endProgram(kStatusShotFailed, failure + path.string());
}

}  // namespace

RunState& runState() {
  return state;
}

void applyEvent(const ScriptEvent& event) {
  switch (event.kind) {
    case EventKind::Move:
      feedMousePosition(event.x, event.y);
      break;
    case EventKind::Press:
      state.buttons |= event.buttons;
      feedMouseButtons(state.buttons);
      break;
    case EventKind::Release:
      state.buttons &= static_cast<std::uint8_t>(~event.buttons);
      feedMouseButtons(state.buttons);
      break;
    case EventKind::KeyDown:
      feedKeyDown(event.keyId, event.stroke);
      break;
    case EventKind::KeyUp:
      feedKeyUp(event.keyId);
      break;
    case EventKind::Wait:
      state.waitUntilMs = state.clockMs + event.ms;
      break;
    case EventKind::Shot:
      writeShot(event);
      break;
  }
}

std::int64_t virtualNowMs() {
  return state.clockMs;
}

}  // namespace headless

namespace backend {

void openDisplay() {}
void closeDisplay() {}
void pageFlipped() {}

std::int64_t nowMs() {
  return headless::state.clockMs;
}

void beginDeviceCall() {
  headless::RunState& run = headless::state;
  ++run.clockMs;
  // A repeated key is new input: the program gets a whole pass to see it.
  if (updateKeyRepeat()) run.pass.restart();
  if (run.active &&
      run.clockMs - std::max(run.progressMs, run.waitUntilMs) > headless::kStallLimitMs)
    endProgram(headless::kStatusScriptMismatch,
               "program did not settle: an hour of virtual time passed without waiting for input");
}

void endDeviceCall(bool foundNew, CallSite site) {
  headless::RunState& run = headless::state;
  if (!run.active) {
    // No script feeds the input: a wait for it could never end, so it ends the program.
    if (foundNew) run.progressMs = run.clockMs;
    if (run.clockMs - run.progressMs > headless::kStallLimitMs)
      endProgram(headless::kStatusScriptMismatch,
                 "the program waits for input, but no script is running");
    return;
  }
  if (foundNew) {
    run.pass.restart();
    return;
  }
  if (!run.pass.quietCall(site)) return;
  // A whole pass read nothing new: a mouse change it did not read is not for this screen.
  dropUnreadMouseChanges();
  if (run.clockMs < run.waitUntilMs) {
    headless::skipIdleTime(run);
    return;
  }
  if (run.next >= run.script.events.size()) {
    run.active = false;  // the script is over; later calls see no script
    endProgram(headless::kStatusScriptMismatch, "script ended while the program waits for input");
  }
  run.progressMs = run.clockMs;
  run.pass.restart();
  headless::applyEvent(run.script.events[run.next++]);
}

}  // namespace backend
}  // namespace clayvane
