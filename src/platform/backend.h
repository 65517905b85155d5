// What the platform services need from a backend. Exactly one backend (SDL window or headless
// script) is linked into a program and defines these.
#pragma once

#include <cstdint>

#include "platform/call_site.h"

namespace clayvane::backend {

// Opens the display when graphics mode starts; may end the program (status 1) when there is
// no display. closeDisplay is called by closegraph.
void openDisplay();
void closeDisplay();

// Milliseconds since start, real or virtual.
std::int64_t nowMs();

// Every device service call (key available, read key, key held, mouse buttons, position,
// motion) calls beginDeviceCall before it looks at the input state and endDeviceCall with
// whether it found something new and where the service was called from. The backend pumps
// host events, advances its clock, applies script events when the program waits for input,
// presents the visible page, and may wait briefly when nothing happens.
void beginDeviceCall();
void endDeviceCall(bool foundNew, CallSite site);

// The visible page was switched or flipped: present it soon.
void pageFlipped();

}  // namespace clayvane::backend
