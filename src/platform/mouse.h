// The mouse services: button byte (bit 0 left, bit 1 right, bit 2 middle), position in screen
// pixels clamped to the confinement rectangle, and motion counters read and cleared.
#pragma once

#include <cstdint>

#include "platform/call_site.h"

namespace clayvane {

std::uint8_t detectMouse();  // 0 without a mouse, otherwise the low byte of the button count
std::uint8_t mouseButtons(CallSite site = CallSite::here());
int mouseX(CallSite site = CallSite::here());
int mouseY(CallSite site = CallSite::here());
bool mouseMoved(CallSite site = CallSite::here());
void setMouseRange(int xMin, int yMin, int xMax, int yMax);

}  // namespace clayvane
