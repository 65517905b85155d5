// The browser backend: the visible page on the page's canvas, mouse and keyboard from the
// canvas through the shared input feed, and drive C: in a folder kept in the browser's storage
// (IndexedDB).
//
// Provides:
//  [X] Presenting the visible page when it changed, at most once a frame, only in the device
//      calls (where the program waits for input); the page sets the 4:3 shape and sharp scaling.
//  [X] Mouse, pen and touch (Pointer Events; the page's input.js and touch.js): left, right and
//      middle as bits 0, 1 and 2, the pointer mapped into the page; each button change is kept
//      until a reading returns it, and one that comes with a move is read at the new position;
//      a release outside the canvas or a loss of focus lets go of every button and key;
//      ?mouse=off. A tap is a left click, a long press or a two-finger tap the right button.
//  [X] Keyboard: PC key codes as in the window (web_keymap.cpp); the browser's key repeat is
//      ignored (the services repeat on their own); every key reaches the buffer as it comes.
//  [X] Idle: once a screen's poll loop has gone round finding nothing, it sleeps until the next
//      event, or 10 ms at most while a key repeats or a picture waits for its frame.
//  [X] Hints to the page (page_hints.h): the text field open, the 3D PREVIEW shown, the
//      profile differing from the one saved; the page's touch bar and its leaving question
//      follow them.
//  [X] Files: a completed write counts once the storage holds it (synced after its rename);
//      a write the storage refuses, aborts or does not answer within 1.5 s fails, and the
//      folder gets the stored file back. Outside the stored folder the page's file system is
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
