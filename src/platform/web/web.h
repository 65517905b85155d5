// The browser backend: the visible page on the page's canvas, mouse and keyboard from the
// canvas through the shared input feed, and drive C: in a folder kept in the browser's storage
// (IndexedDB).
//
// Provides:
//  [X] Presenting the visible page when it changed, at most once a frame, only in the device
//      calls (where the program waits for input); the page sets the 4:3 shape and sharp scaling.
//  [X] Mouse: left, right and middle as bits 0, 1 and 2, the pointer mapped into the page; a
//      press or release is held briefly so a quick click reaches a polling screen; a release
//      outside the canvas or a loss of focus lets go of every button and key; ?mouse=off.
//  [X] Keyboard: PC key codes as in the window (web_keymap.cpp); the browser's key repeat is
//      ignored (the services repeat on their own).
//  [X] Idle: a poll that finds nothing sleeps until the next event, or 10 ms at most.
//  [X] Files: a completed write counts once the storage holds it (synced after its rename);
//      a failed sync fails the write. Outside the stored folder the page's file system is
//      read-only (drive C:'s root still lists the browser runtime's dev and proc folders).
// Does not provide: screenshots, palette changes, a full-screen toggle.
#pragma once

namespace clayvane::web {

// Takes the page's settings (?mouse=off starts without a mouse), then mounts the stored folder,
// loads it and makes it the current directory; false when the storage cannot be opened.
bool startPage();

// Shows the page that says the program has ended, with its status.
void showEnded(int status);

}  // namespace clayvane::web
