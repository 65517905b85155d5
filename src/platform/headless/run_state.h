// The state of a scripted headless run, shared by the backend's device calls (which apply the
// script's events) and the runner (which sets a run up and ends it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/script.h"
#include "platform/poll_pass.h"

namespace clayvane::headless {

// Virtual time in which the script does not advance before a run is declared stuck.
inline constexpr std::int64_t kStallLimitMs = 60LL * 60 * 1000;

struct RunState {
  Script script;         // its events read from the text in order, as they are applied
  std::size_t next = 0;  // next event to apply
  bool active = false;   // a loaded script feeds the device calls
  std::int64_t clockMs = 0;
  PollPass pass;                 // the poll loop since the last news or script event
  std::int64_t waitUntilMs = 0;  // end of the running wait
  std::int64_t progressMs = 0;   // when the script last advanced
  std::uint8_t buttons = 0;      // the script's buttons down
  std::string shotDirectory;     // of the run in progress
};

RunState& runState();

// Applies one event of the script (headless_backend.cpp); may end the program.
void applyEvent(const ScriptEvent& event);

}  // namespace clayvane::headless
