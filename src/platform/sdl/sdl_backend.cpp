// The backend calls of the device services: pump host events, present the visible page when
// it changed (at most once per display refresh), and wait for host events when a screen polls
// without finding anything, so an idle screen does not spin.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/graphics.h"
#include "platform/input_feed.h"

namespace clayvane {
namespace sdl {
namespace {

// Longest wait of one idle poll: short enough for the key repeat's timing.
constexpr std::int64_t kIdleWaitMs = 10;
// Polls in a row that find nothing before the backend starts to wait.
constexpr int kIdlePollsBeforeWait = 2;
// After host input the backend does not wait for this long: a screen polls several devices in
// turn, and the one that finds the new input must come round before the next wait.
constexpr std::int64_t kInputGraceMs = 15;
constexpr auto kPumpInterval = std::chrono::microseconds(250);

struct PresentState {
  bool requested = false;  // exposed, resized, flipped
  int shownPage = -1;
  std::uint64_t shownVersion = 0;
  double lastPresentMs = -1e9;
  int idlePolls = 0;
  std::int64_t lastInputMs = -1'000'000;
  std::chrono::steady_clock::time_point lastPump{};
};
PresentState present;

const auto kStart = std::chrono::steady_clock::now();

bool presentNeeded() {
  const int page = getvisualpage();
  return present.requested || page != present.shownPage ||
         pageVersion(page) != present.shownVersion;
}

// Milliseconds until the picture may be drawn again (0 when it may now).
double msUntilPresentAllowed(double nowMs) {
  return std::max(0.0, present.lastPresentMs + refreshIntervalMs() - nowMs);
}

void presentIfDue() {
  if (!presentNeeded()) return;
  const auto now = static_cast<double>(backend::nowMs());
  if (msUntilPresentAllowed(now) > 0) return;
  present.requested = false;
  present.shownPage = getvisualpage();
  present.shownVersion = pageVersion(present.shownPage);
  present.lastPresentMs = now;
  presentPage();
}

void pumpEvents() {
  // Polls come in bursts of several device calls; one look at the host's queue a quarter
  // millisecond is enough and keeps an idle screen cheap.
  const auto now = std::chrono::steady_clock::now();
  if (now - present.lastPump < kPumpInterval) return;
  present.lastPump = now;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    handleEvent(event);
    present.idlePolls = 0;  // something happened: the next polls must not wait
    present.lastInputMs = backend::nowMs();
  }
  finishEventBatch();
}

// Feeds what the host has and brings the picture up to date. A position read comes between
// erasing the software pointer and drawing it again: the picture waits for the next other
// device call.
void update() {
  pumpEvents();
  updateKeyRepeat();
  if (!device::positionReadRunning()) presentIfDue();
}

}  // namespace

void requestPresent() {
  present.requested = true;
}

}  // namespace sdl

namespace backend {

void openDisplay() {
  sdl::openWindow();
  sdl::present = {};
  sdl::requestPresent();
  sdl::presentIfDue();
}

void closeDisplay() {
  sdl::closeWindow();
  sdl::present = {};
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               sdl::kStart)
      .count();
}

void beginDeviceCall() {
  if (!sdl::windowOpen()) return;
  sdl::update();
}

void endDeviceCall(bool foundNew, CallSite /*site*/) {
  if (!sdl::windowOpen()) return;
  if (foundNew) {
    sdl::present.idlePolls = 0;
    return;
  }
  // Never wait with the pointer erased.
  if (device::positionReadRunning()) return;
  if (++sdl::present.idlePolls < sdl::kIdlePollsBeforeWait) return;
  if (nowMs() - sdl::present.lastInputMs < sdl::kInputGraceMs) return;

  // The screen has polled for the grace time without reading a button change that came: it
  // reads no buttons, and the change must not fire later in another screen.
  dropUnreadMouseChanges();
  // Wait for a host event, but no longer than until a present is due.
  double timeoutMs = sdl::kIdleWaitMs;
  if (sdl::presentNeeded())
    timeoutMs = std::min(timeoutMs, sdl::msUntilPresentAllowed(static_cast<double>(nowMs())));
  const int waitMs = static_cast<int>(timeoutMs + 0.999);
  SDL_Event event;
  if (waitMs > 0 && SDL_WaitEventTimeout(&event, waitMs) != 0) {
    sdl::handleEvent(event);
    sdl::present.idlePolls = 0;
    sdl::present.lastInputMs = nowMs();
  }
  sdl::update();
}

void pageFlipped() {
  sdl::requestPresent();
}

}  // namespace backend
}  // namespace clayvane
