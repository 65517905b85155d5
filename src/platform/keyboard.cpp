// The keyboard services over the shared input state: key available, read key (0 then the scan
// code for extended keys), the key-held test, the flush and the repeat settings.
#include "platform/keyboard.h"

#include <algorithm>
#include <array>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/input_internal.h"

namespace clayvane {
namespace {

// Characters per second for the repeat rate codes 0..31 of the PC keyboard.
constexpr std::array<double, 32> kRepeatPerSecond = {
    30.0, 26.7, 24.0, 21.8, 20.0, 18.5, 17.1, 16.0, 15.0, 13.3, 12.0, 10.9, 10.0, 9.2, 8.6, 8.0,
    7.5,  6.7,  6.0,  5.5,  5.0,  4.6,  4.3,  4.0,  3.7,  3.3,  3.0,  2.7,  2.5,  2.3, 2.1, 2.0};

// Takes the next code: a character, or 0 and then the scan code of an extended key.
std::uint8_t takeCode() {
  input::KeyboardState& kb = input::keyboard();
  if (kb.pendingScan) {
    const std::uint8_t scan = *kb.pendingScan;
    kb.pendingScan.reset();
    return scan;
  }
  const KeyStroke stroke = kb.buffer[kb.head];
  kb.head = (kb.head + 1) % kb.buffer.size();
  --kb.count;
  if (stroke.extended) {
    kb.pendingScan = stroke.scan;
    return 0;
  }
  return stroke.code;
}

}  // namespace

double typematicIntervalMs(int rate) {
  return 1000.0 / kRepeatPerSecond[static_cast<std::size_t>(std::clamp(rate, 0, 31))];
}

int typematicDelayMs(int delay) {
  return 250 * (std::clamp(delay, 0, 3) + 1);
}

bool keyPressed(CallSite site) {
  device::startCall(device::CallKind::Keys);
  backend::beginDeviceCall();
  const bool waiting = input::strokeWaiting();
  backend::endDeviceCall(waiting, site);
  return waiting;
}

std::uint8_t readKey(CallSite site) {
  device::startCall(device::CallKind::Keys);
  for (;;) {
    backend::beginDeviceCall();
    if (input::strokeWaiting()) {
      const std::uint8_t code = takeCode();
      backend::endDeviceCall(true, site);
      return code;
    }
    backend::endDeviceCall(false, site);
  }
}

bool keyHeld(CallSite site) {
  device::startCall(device::CallKind::Keys);
  backend::beginDeviceCall();
  input::KeyboardState& kb = input::keyboard();
  const bool held = !kb.held.empty();
  // A release always counts as news; a key still down only when it just went down. So a
  // release wait lets the script go on to the key's release but never to a new press.
  const bool news = !held || !kb.lastKeyHeld;
  kb.lastKeyHeld = held;
  backend::endDeviceCall(news, site);
  return held;
}

void flushKeyboard() {
  // The second half of an extended key already read stays: it is no longer in the buffer.
  input::KeyboardState& kb = input::keyboard();
  kb.head = 0;
  kb.count = 0;
}

void setTypematic(int rate, int delay) {
  input::KeyboardState& kb = input::keyboard();
  kb.repeatRate = std::clamp(rate, 0, 31);
  kb.repeatDelay = std::clamp(delay, 0, 3);
  // A key already repeating goes on at the new rate from now.
  if (kb.repeating && kb.repeatsDone > 0) {
    kb.repeatStartMs = backend::nowMs() - typematicDelayMs(kb.repeatDelay);
    kb.repeatsDone = 1;
  }
}

}  // namespace clayvane
