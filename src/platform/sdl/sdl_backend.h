// The SDL2 window backend: the visible page in a resizable window and host input fed to the
// shared keyboard and mouse services.
//
// Provides:
//  [X] Window "CLAYVANE 3D" with the vase icon, resizable, the 640 x 350 page stretched to a
//      4:3 picture (sharp bilinear, letterboxed); Alt+Enter toggles full screen (never a key
//      code). The picture and the mouse follow the size the window really has, also under
//      bare X where a full-screen request changes nothing.
//  [X] Presenting the visible page when it changed or was flipped, at most once per refresh,
//      never during a pointer position read (the software pointer may be erased then).
//  [X] Mouse: always present; position mapped into the page, host cursor hidden over the
//      picture; left, right and middle buttons as bits 0, 1 and 2. The shared input state keeps
//      each button change until a reading returns it, so a quick click is never missed, and
//      host events are fed only where the device calls welcome them, so a press that comes
//      with a move is read at the new position.
//  [X] Keyboard: PC key codes, characters by the host layout as the screen font's codes (code
//      page 437: a typed é is 130, a character the font lacks '?'); the host's key repeat
//      ignored (the services repeat on their own); Ctrl+C and Ctrl+Break are ordinary keys.
//  [X] Losing the focus lets go of every held key (its repeat stops) and button: their
//      releases in another window never come here.
//  [X] Idle polling waits for host events instead of spinning, once a screen's poll loop has
//      gone round finding nothing.
//  [X] Rendering: an accelerated renderer where a GPU is present (or SDL_RENDER_DRIVER names
//      one), otherwise SDL's software renderer (under Xvfb, for instance).
//  [X] Closing the window ends the program with status 0; no display ends it with status 1
//      and "clayvane: cannot open a window: " and the reason.
// Does not provide: screenshots (the headless backend has them), a scripted clock, palette
// changes, high-DPI rendering.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

namespace clayvane::sdl {

// The part of a w x h window that shows the page: the largest 4:3 rectangle, centred.
SDL_Rect letterbox(int width, int height);

// A window position mapped into page pixels through that rectangle, clamped to the page.
struct PagePoint {
  int x = 0;
  int y = 0;
};
PagePoint toPage(const SDL_Rect& picture, int windowX, int windowY);

// Window state (sdl_window.cpp).
bool windowOpen();
void openWindow();  // ends the program with status 1 when it cannot
void closeWindow();
void toggleFullscreen();
// The size the window really has (under X, as the server last reported it).
void windowSize(int& width, int& height);
SDL_Rect pictureRect();  // the letterbox of the current window, in window coordinates
// A display system's own event (SDL_SYSWMEVENT): follows the window's size under X.
void windowSystemEvent(const SDL_SysWMmsg& message);
double refreshIntervalMs();
// Draws the visible page into the window.
void presentPage();

// Host events to the input services (sdl_input.cpp). handleEvent may end the program.
void handleEvent(const SDL_Event& event);
// Ends a batch of events: a key press whose character did not come gets its own code.
void finishEventBatch();
void resetInputTranslation();

// Present scheduling (sdl_backend.cpp): the picture needs drawing again (exposed, resized).
void requestPresent();

}  // namespace clayvane::sdl
