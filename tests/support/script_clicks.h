// Script lines that click the screens' buttons and menu items, named once for every test: the
// box buttons (Ok!, Yes, No) and the items of the MAIN MENU and the FILE menu, each clicked at
// a point of its reacting area.
#pragma once

namespace clayvane::test {

// Box buttons, all on the row 106 < y < 117.
inline constexpr const char* kClickOk = "click 320 111\n";
inline constexpr const char* kClickYes = "click 280 111\n";
inline constexpr const char* kClickNo = "click 357 111\n";

// MAIN MENU items.
inline constexpr const char* kClickFile = "click 50 20\n";
inline constexpr const char* kClickShaper = "click 50 28\n";
inline constexpr const char* kClickPreview = "click 50 36\n";

// FILE menu items.
inline constexpr const char* kClickAbout = "click 50 20\n";
inline constexpr const char* kClickNew = "click 50 28\n";
inline constexpr const char* kClickLoad = "click 50 36\n";
inline constexpr const char* kClickSave = "click 50 44\n";
inline constexpr const char* kClickExport = "click 50 52\n";
inline constexpr const char* kClickDirectory = "click 50 60\n";
inline constexpr const char* kClickQuit = "click 50 68\n";

}  // namespace clayvane::test
