// The backend calls of the device services: pump host events, present the visible page when
// it changed (at most once per display refresh), and wait for host events once a screen's poll
// loop has gone round without finding anything, so an idle screen does not spin. Host events are
// fed only where the device calls welcome them, so a press that comes with a move is read at
// the new position.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/graphics.h"
#include "platform/input_feed.h"
#include "platform/poll_pass.h"

namespace clayvane {
namespace sdl {
namespace {

// Longest wait of one idle poll: short enough for the key repeat's timing.
constexpr std::int64_t kIdleWaitMs = 10;
constexpr auto kPumpInterval = std::chrono::microseconds(250);

struct PresentState {
  bool requested = false;  // exposed, resized, flipped
  int shownPage = -1;
  std::uint64_t shownVersion = 0;
  double lastPresentMs = -1e9;
  // The screen's poll loop since it last found something new or host input came.
  PollPass pass;
  // The event an idle wait took from the host's queue, fed before the rest at the next pump.
  std::optional<SDL_Event> waited;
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
  if (!present.waited && now - present.lastPump < kPumpInterval) return;
  present.lastPump = now;
  bool any = false;
  if (present.waited) {
    const SDL_Event first = *present.waited;
    present.waited.reset();
    handleEvent(first);
    any = true;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    handleEvent(event);
    any = true;
  }
  finishEventBatch();
  // Something happened: the screen gets a whole pass to find it before the next wait.
  if (any) present.pass.restart();
}

// Feeds what the host has where the call welcomes it and brings the picture up to date. A
// position read comes between erasing the software pointer and drawing it again: the picture
// waits for the next other device call.
void update(device::CallStage stage) {
  if (device::hostInputWelcome(stage)) pumpEvents();
  if (updateKeyRepeat()) present.pass.restart();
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
  sdl::update(device::CallStage::Begin);
}

void endDeviceCall(bool foundNew, CallSite site) {
  if (!sdl::windowOpen()) return;
  if (foundNew) {
    sdl::present.pass.restart();
    return;
  }
  // Never wait with the pointer erased.
  if (device::positionReadRunning()) return;
  if (!sdl::present.pass.quietCall(site)) return;

  // A whole pass of the screen's loop found nothing new: a button change it did not read is
  // not for this screen, and must not fire later in another one.
  dropUnreadMouseChanges();
  // Wait for a host event, but no longer than until a present is due. The event waits for a
  // call that welcomes host input, as the rest of the queue does.
  double timeoutMs = sdl::kIdleWaitMs;
  if (sdl::presentNeeded())
    timeoutMs = std::min(timeoutMs, sdl::msUntilPresentAllowed(static_cast<double>(nowMs())));
  const int waitMs = static_cast<int>(timeoutMs + 0.999);
  SDL_Event event;
  if (!sdl::present.waited && waitMs > 0 && SDL_WaitEventTimeout(&event, waitMs) != 0)
    sdl::present.waited = event;
  sdl::update(device::CallStage::End);
}

void pageFlipped() {
  sdl::requestPresent();
}

}  // namespace backend
}  // namespace clayvane
