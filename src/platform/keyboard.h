// The keyboard services: a type-ahead buffer of PC key codes (characters; extended keys as 0
// followed by the scan code), the key-held test, and the layer's own key repeat.
#pragma once

#include <cstdint>

#include "platform/call_site.h"

namespace clayvane {

// Scan codes of extended keys.
inline constexpr std::uint8_t kScanShiftTab = 0x0F;
inline constexpr std::uint8_t kScanF1 = 0x3B;  // F1..F10: 3Bh..44h
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPgUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPgDn = 0x51;
inline constexpr std::uint8_t kScanIns = 0x52;
inline constexpr std::uint8_t kScanDel = 0x53;
inline constexpr std::uint8_t kScanShiftF1 = 0x54;  // Shift+F1..F10: 54h..5Dh

bool keyPressed(CallSite site = CallSite::here());       // a key code waits in the buffer
std::uint8_t readKey(CallSite site = CallSite::here());  // waits for a key code and takes it
bool keyHeld(CallSite site = CallSite::here());          // a key is physically down
void flushKeyboard();                                    // empties the type-ahead buffer
// Repeat rate code 0..31 (0 = 30/s, 10 = 12/s, 31 = 2/s), delay code 0..3 (250 ms x (code+1)).
void setTypematic(int rate, int delay);

// Repeat interval in milliseconds for a rate code, and the delay for a delay code.
double typematicIntervalMs(int rate);
int typematicDelayMs(int delay);

}  // namespace clayvane
