// Pieces of the browser backend shared by its files: the calls into the page's script and the
// input translation.
#pragma once

#include <cstdint>

namespace clayvane::web {

// Event records the page queues, four ints each: kind and three arguments.
enum class EventKind : std::int32_t {
  Move = 1,        // x, y in page pixels
  Buttons = 2,     // button bits
  KeyDown = 3,     // usage, character, modifier bits
  KeyUp = 4,       // usage
  ReleaseAll = 5,  // focus lost, or a release outside the canvas
};

// Takes the queued events into the input state; true when there were any.
bool takeHostEvents();

}  // namespace clayvane::web

// The page's script (web_library.js).
extern "C" {
// Draws 640 x 350 RGBA pixels on the canvas.
void clayvane_js_present(const std::uint32_t* pixels);
// The display's size in device pixels (0 x 0 before it has one), and whether it changed since
// the last call.
void clayvane_js_display_size(int* width, int* height);
int clayvane_js_display_changed();
// Draws width x height RGBA pixels on the display.
void clayvane_js_present_display(const std::uint32_t* pixels, int width, int height);
// Sleeps until an event arrives or ms pass (a negative ms: no time limit); wantFrame also wakes
// it at the next frame.
void clayvane_js_wait(int ms, int wantFrame);
// Frames shown by the browser so far.
int clayvane_js_frame();
// Copies up to max events (4 ints each) into out; returns how many.
int clayvane_js_take_events(std::int32_t* out, int max);
// Writes the stored folder to IndexedDB and waits; 1 when the storage holds it.
int clayvane_js_sync();
// Mounts and loads the stored folder at path; 1 when done.
int clayvane_js_mount(const char* path);
void clayvane_js_ended(int status);
// 1 when the page was opened with ?mouse=off.
int clayvane_js_mouse_off();
// The page's file panel: the folder changed.
void clayvane_js_files_changed();
}
