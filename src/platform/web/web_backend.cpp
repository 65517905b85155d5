// The backend calls of the device services in the browser: take the page's events where the
// device calls welcome them (so a press that comes with a move is read at the new position),
// present the visible page when it changed (at most once a frame), and sleep once a screen's
// poll loop has gone round without finding anything, which hands the browser its turn (the
// program's loops yield through ASYNCIFY there).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/graphics.h"
#include "platform/input_feed.h"
#include "platform/picture/sharp_scale.h"
#include "platform/poll_pass.h"
#include "platform/web/web_internal.h"
#include "platform/web/web_page_calls.h"

namespace clayvane {
namespace web {
namespace {

constexpr double kIdleWaitMs = 10;
// The browser gets a turn at least this often, also while every poll finds something.
constexpr double kLongestRunMs = 50;
// Presents when no frame was shown since the last one only after this long.
constexpr double kFrameMs = 1000.0 / 60.0;

struct PresentState {
  bool requested = false;
  bool displayOpen = false;
  int shownPage = -1;
  std::uint64_t shownVersion = 0;
  int shownFrame = -1;
  double lastPresentMs = -1e9;
  // The screen's poll loop since it last found something new or took the page's events.
  PollPass pass;
  double lastYieldMs = 0;
  // When the last timed sleep was due to end: timed sleeps keep a 10 ms beat from it.
  double tickMs = -1e9;
};
PresentState present;

std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba{};
picture::SharpScaler scaler;
std::vector<std::uint32_t> displayPixels;

double now() {
  return emscripten_get_now();
}

bool presentNeeded() {
  const int page = getvisualpage();
  return present.requested || page != present.shownPage ||
         pageVersion(page) != present.shownVersion;
}

bool presentAllowed(double nowMs) {
  return clayvane_js_frame() != present.shownFrame || nowMs - present.lastPresentMs >= kFrameMs;
}

void presentIfDue() {
  if (!presentNeeded()) return;
  const double t = now();
  if (!presentAllowed(t)) return;
  present.requested = false;
  present.shownPage = getvisualpage();
  present.shownVersion = pageVersion(present.shownPage);
  present.shownFrame = clayvane_js_frame();
  present.lastPresentMs = t;
  const auto& palette = defaultPalette();
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = 0xFF000000U | (static_cast<std::uint32_t>(palette[i].b) << 16) |
                 (static_cast<std::uint32_t>(palette[i].g) << 8) | palette[i].r;
  const Page& pixels = pageData(present.shownPage);
  for (std::size_t i = 0; i < pixels.size(); ++i) rgba[i] = colours[pixels[i] & 0x0F];
  clayvane_js_present(rgba.data());
  // The picture people see: the same sharp-bilinear scale as the window's, in the display's
  // device pixels (RGBA bytes are 0xAABBGGRR words, which the scale blends byte by byte).
  int width = 0;
  int height = 0;
  clayvane_js_display_size(&width, &height);
  if (width <= 0 || height <= 0) return;
  if (scaler.width() != width || scaler.height() != height) {
    scaler.resize(width, height);
    displayPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  scaler.scale(pixels, colours, displayPixels.data(), width * 4);
  clayvane_js_present_display(displayPixels.data(), width, height);
}

// Feeds what the page has where the call welcomes it and brings the picture up to date. A
// position read comes between erasing the software pointer and drawing it again: the picture
// waits for another call.
void update(device::CallStage stage) {
  // New input: the screen gets a whole pass to find it before the next sleep.
  if (device::hostInputWelcome(stage) && takeHostEvents()) present.pass.restart();
  if (updateKeyRepeat()) present.pass.restart();
  if (clayvane_js_display_changed() != 0) present.requested = true;
  if (!device::positionReadRunning()) presentIfDue();
}

// Sleeps up to ms (negative: until the next event).
void sleepFor(double ms, bool wantFrame) {
  clayvane_js_wait(ms < 0 ? -1 : static_cast<int>(ms + 0.999), wantFrame ? 1 : 0);
  present.lastYieldMs = now();
}

}  // namespace
}  // namespace web

namespace backend {

void openDisplay() {
  web::present = {};
  web::present.displayOpen = true;
  web::present.requested = true;
  web::present.lastYieldMs = web::now();
  web::presentIfDue();
}

void closeDisplay() {
  web::present = {};
}

std::int64_t nowMs() {
  return static_cast<std::int64_t>(web::now());
}

void beginDeviceCall() {
  if (!web::present.displayOpen) return;
  web::update(device::CallStage::Begin);
}

void endDeviceCall(bool foundNew, CallSite site) {
  if (!web::present.displayOpen) return;
  const double t = web::now();
  const bool overdue = t - web::present.lastYieldMs >= web::kLongestRunMs;
  if (foundNew) {
    web::present.pass.restart();
    if (overdue) web::sleepFor(0, false);
    return;
  }
  // Never wait with the pointer erased, nor before the loop has gone round, nor while the
  // page's events wait for a call that welcomes them.
  if (device::positionReadRunning() || !web::present.pass.quietCall(site) ||
      clayvane_js_events_waiting() != 0) {
    if (overdue) web::sleepFor(0, false);
    return;
  }
  // A whole pass of the screen's loop found nothing new: a button change it did not read is
  // not for this screen, and must not fire later in another one.
  dropUnreadMouseChanges();
  // Nothing but an event can change what the screen sees unless a key repeats or a picture
  // waits for its frame: then the sleep lasts until the next event, which costs an idle tab
  // nothing; otherwise at most 10 ms, for the repeat's timing.
  const bool timed = nextKeyRepeatMs().has_value() || web::presentNeeded();
  double wait = -1;
  if (timed) {
    // The next beat of 10 ms from the last one, so that the timer's own lateness does not add
    // up over a repeating key; a beat already past starts a new one from now.
    const double at = web::now();
    double until = web::present.tickMs + web::kIdleWaitMs;
    if (until <= at) until = at + web::kIdleWaitMs;
    web::present.tickMs = until;
    wait = until - at;
  }
  web::sleepFor(wait, web::presentNeeded());
  web::update(device::CallStage::End);
}

void pageFlipped() {
  web::present.requested = true;
}

}  // namespace backend
}  // namespace clayvane
