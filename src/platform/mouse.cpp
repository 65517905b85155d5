// The mouse services over the shared input state: buttons, the position clamped to the
// confinement rectangle, and the motion test that reads and clears the counters.
#include "platform/mouse.h"

#include <algorithm>
#include <utility>

#include "platform/backend.h"
#include "platform/device_call.h"
#include "platform/input_internal.h"

namespace clayvane {

std::uint8_t detectMouse() {
  // A present mouse reports two buttons as FFFFh, of which the low byte is returned.
  return input::mouse().present ? 0xFF : 0;
}

std::uint8_t mouseButtons(CallSite site) {
  device::startCall(device::CallKind::Buttons);
  backend::beginDeviceCall();
  input::MouseState& m = input::mouse();
  const std::uint8_t buttons = m.present ? m.buttons : 0;
  const bool news = buttons != m.lastButtons;
  m.lastButtons = buttons;
  // This reading has returned the change: the next one may see what came after it.
  input::advanceHeldMouse();
  backend::endDeviceCall(news, site);
  return buttons;
}

int mouseX(CallSite site) {
  const device::PositionRead reading;
  backend::beginDeviceCall();
  input::MouseState& m = input::mouse();
  const int x = m.present ? std::clamp(m.hostX, m.xMin, m.xMax) : 0;
  const bool news = x != m.lastX;
  m.lastX = x;
  backend::endDeviceCall(news, site);
  return x;
}

int mouseY(CallSite site) {
  const device::PositionRead reading;
  backend::beginDeviceCall();
  input::MouseState& m = input::mouse();
  const int y = m.present ? std::clamp(m.hostY, m.yMin, m.yMax) : 0;
  const bool news = y != m.lastY;
  m.lastY = y;
  backend::endDeviceCall(news, site);
  return y;
}

bool mouseMoved(CallSite site) {
  device::startCall(device::CallKind::Motion);
  backend::beginDeviceCall();
  input::MouseState& m = input::mouse();
  // Two readings of the counters, each clearing them: the first signed, the second unsigned.
  // They are equal only when nothing moved, as the second reading follows at once.
  const auto readCounter = [](int& counter) {
    const int value = counter;
    counter = 0;
    return value;
  };
  const int h1 = m.present ? readCounter(m.motionX) : 0;
  const int v1 = m.present ? readCounter(m.motionY) : 0;
  const unsigned h2 = m.present ? static_cast<unsigned>(readCounter(m.motionX)) : 0;
  const unsigned v2 = m.present ? static_cast<unsigned>(readCounter(m.motionY)) : 0;
  const bool moved =
      !(h1 >= 0 && static_cast<unsigned>(h1) == h2 && v1 >= 0 && static_cast<unsigned>(v1) == v2);
  backend::endDeviceCall(moved, site);
  return moved;
}

void setMouseRange(int xMin, int yMin, int xMax, int yMax) {
  input::MouseState& m = input::mouse();
  // The driver takes the smaller value as the minimum whichever way round they come.
  if (xMin > xMax) std::swap(xMin, xMax);
  if (yMin > yMax) std::swap(yMin, yMax);
  m.xMin = xMin;
  m.xMax = xMax;
  m.yMin = yMin;
  m.yMax = yMax;
}

}  // namespace clayvane
