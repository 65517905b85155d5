// A small program for the window tests and the window benchmark: draws a known pattern, then
// polls the device services the way a screen does and prints every change it sees, one line
// each ("buttons 1 x 100 y 50", "key 97", "key 0 72"); after a key it waits for the release
// ("held 1", "held 0") when the key is still down, reporting mouse changes meanwhile. Keys: q
// quits, c fills page 0 with the next colour, p shows the other page, r confines the mouse to (100,
// 50)-(200, 150), s sets the slowest key repeat. With --clicks a mouse button press also fills page
// 0 with the next colour. With --pointer the mouse is read as a pointer screen reads it: the
// motion test, the position only when it moved, then the buttons, so a line gives a press at
// the position the screen would act on. With --repeats the key repeats at its fastest and a
// held key's repeats are reported while it is down, like a screen that scrolls while an arrow
// is held; after the release the probe empties the key buffer and watches the mouse for 600 ms
// by its clock (longer than the slowest repeat's interval), or until a key waits, then says
// "settled": a key right after it that nobody typed is a repeat that went on after the release.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "window_probe_pattern.h"

namespace {

using namespace clayvane;

// Row by row: one line a row is the quickest fill the surface has.
void fillRect(int x0, int y0, int x1, int y1, int colour) {
  setcolor(colour);
  for (int y = y0; y <= y1; ++y) line(x0, y, x1, y);
}

void fillPage(int colour) {
  fillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, colour);
}

void drawPattern() {
  setactivepage(1);
  fillPage(probe::kPageOneColour);
  setactivepage(0);
  for (const auto& block : probe::kBlocks) {
    fillRect(block.x, block.y, block.x + probe::kBlockWidth - 1, block.y + probe::kBlockHeight - 1,
             block.colour);
  }
  setcolor(probe::kRowLineColour);
  line(0, probe::kRowLineY, probe::kRowLineEndX, probe::kRowLineY);
  setcolor(probe::kColumnLineColour);
  line(probe::kColumnLineX, probe::kColumnLineTop, probe::kColumnLineX, kScreenHeight - 1);
}

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

struct MouseState {
  int buttons = -1;
  int x = -1;
  int y = -1;
};

bool pointerReads = false;  // --pointer
MouseState pointer;         // the position as the last motion test left it

MouseState readMouse() {
  if (pointerReads) {
    if (mouseMoved() || pointer.x < 0) {
      pointer.x = mouseX();
      pointer.y = mouseY();
    }
    pointer.buttons = mouseButtons();
    return pointer;
  }
  mouseMoved();
  return {mouseButtons(), mouseX(), mouseY()};
}

bool repeatReads = false;  // --repeats

int fillColour = 0;

// Prints what changed since last; with clicksFill a new button press fills page 0.
void reportMouse(MouseState& last, const MouseState& now, bool clicksFill) {
  if (now.buttons == last.buttons && now.x == last.x && now.y == last.y) return;
  if (clicksFill && (now.buttons & ~last.buttons & 7) != 0 && last.buttons >= 0) {
    fillColour = (fillColour + 1) % 16;
    fillPage(fillColour);
  }
  last = now;
  char line[64];
  std::snprintf(line, sizeof line, "buttons %d x %d y %d", now.buttons, now.x, now.y);
  say(line);
}

// Reads the waiting key and prints it; returns its first code.
int reportKey() {
  char line[64];
  const int code = readKey();
  if (code == 0) {
    std::snprintf(line, sizeof line, "key 0 %d", readKey());
  } else {
    std::snprintf(line, sizeof line, "key %d", code);
  }
  say(line);
  return code;
}

// After a release with --repeats: the mouse changes of the next 600 ms, until a key waits (it
// is read as any other after "settled").
void watchAfterRelease(MouseState& mouse, bool clicksFill) {
  flushKeyboard();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < end) {
    reportMouse(mouse, readMouse(), clicksFill);
    if (keyPressed()) break;
  }
  say("settled");
}

int run(bool clicksFill) {
  initgraph(kVgaDriver, kVgaMedMode, "");
  drawPattern();
  char line[64];
  std::snprintf(line, sizeof line, "mouse %d", detectMouse());
  say(line);
  setMouseRange(0, 0, getmaxx(), getmaxy());
  if (repeatReads) setTypematic(0, 0);  // 30 a second after 250 ms

  MouseState mouse;
  bool ready = false;
  for (;;) {
    reportMouse(mouse, readMouse(), clicksFill);
    if (keyPressed()) {
      const int code = reportKey();
      if (code == 'c') {
        fillColour = (fillColour + 1) % 16;
        fillPage(fillColour);
      } else if (code == 'p') {
        setvisualpage(1 - getvisualpage());
      } else if (code == 'r') {
        setMouseRange(100, 50, 200, 150);
      } else if (code == 's') {
        setTypematic(31, 3);  // the slowest repeat: 2 a second after 1 s
      }
      // Like a screen that waits for the key's release after acting on it.
      if (keyHeld()) {
        say("held 1");
        for (;;) {
          // A change is reported here only when the key is still held after it came.
          const MouseState now = readMouse();
          if (!keyHeld()) break;
          reportMouse(mouse, now, clicksFill);
          if (repeatReads && keyPressed()) reportKey();
        }
        say("held 0");
        if (repeatReads) watchAfterRelease(mouse, clicksFill);
      }
      if (code == 'q') break;
    }
    if (!ready) {
      ready = true;
      say("ready");
    }
  }
  closegraph();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool clicksFill = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--clicks") == 0) clicksFill = true;
    if (std::strcmp(argv[i], "--pointer") == 0) pointerReads = true;
    if (std::strcmp(argv[i], "--repeats") == 0) repeatReads = true;
  }
  try {
    return run(clicksFill);
  } catch (const ProgramExit& exit) {
    if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
    closegraph();
    return exit.status;
  }
}
