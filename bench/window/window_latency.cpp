// Times input to picture for scripts/bench-window.sh: sends a key press or a click to the
// window (as X events), then reads one pixel of the window until it changes, many times, and
// prints the minimum, median and maximum in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures how long a window takes to answer input by polling its middle pixel. For each trial
// main reads the pixel through pixelAt, sends a press with sendKey or sendButton, and polls until
// the value differs. It then sends the matching release and pauses before the next trial. A read
// that yields no image gives ~0ul in place of a pixel value.
unsigned long pixelAt(Display* x, Window window, int px, int py) {
  XImage* image = XGetImage(x, window, px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

// X key events carry keycodes, not keysyms, so the key is translated through the display's current
// keyboard mapping.
void sendKey(Display* x, Window window, KeySym key, bool press) {
  XKeyEvent event{};
  event.type = press ? KeyPress : KeyRelease;
  event.display = x;
  event.window = window;
  event.root = DefaultRootWindow(x);
  event.subwindow = None;
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(x, key);
  XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask,
             reinterpret_cast<XEvent*>(&event));
}

void sendButton(Display* x, Window window, int px, int py, bool press) {
  XButtonEvent event{};
  event.type = press ? ButtonPress : ButtonRelease;
  event.display = x;
  event.window = window;
  event.root = DefaultRootWindow(x);
  event.subwindow = None;
  event.time = CurrentTime;
  event.x = px;
  event.y = py;
  event.same_screen = True;
  event.button = Button1;
  // X reports the buttons held just before the event: none for the press, button 1 for its
  // release.
  event.state = press ? 0 : Button1Mask;
  XSendEvent(x, window, True, press ? ButtonPressMask : ButtonReleaseMask,
             reinterpret_cast<XEvent*>(&event));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_latency WINDOW key|click [TRIALS]\n");
    return 2;
  }
  // Base 0 accepts the window id in decimal or as hexadecimal with 0x.
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const std::string mode = argv[2];
  const int trials = argc > 3 ? std::atoi(argv[3]) : 20;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "window_latency: no display\n");
    return 1;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(x, window, &attributes);
  const int px = attributes.width / 2;
  const int py = attributes.height / 2;

  std::vector<double> ms;
  for (int trial = 0; trial < trials; ++trial) {
    // The old pixel must be read before the press is sent, or a quick redraw would go unnoticed.
    const unsigned long before = pixelAt(x, window, px, py);
    const auto start = Clock::now();
    if (mode == "key") {
      sendKey(x, window, XK_c, true);
    } else {
      sendButton(x, window, px, py, true);
    }
    // Xlib buffers requests, so the flush sends the press at once.
    XFlush(x);
    bool changed = false;
    while (Clock::now() - start < std::chrono::seconds(2)) {
      if (pixelAt(x, window, px, py) != before) {
        changed = true;
        break;
      }
    }
    // The end is taken before the release, which therefore adds nothing to the time.
    const auto end = Clock::now();
    // The release is sent even when nothing changed, so the window is not left with a key or
    // button down.
    if (mode == "key") {
      sendKey(x, window, XK_c, false);
    } else {
      sendButton(x, window, px, py, false);
    }
    XFlush(x);
    if (!changed) {
      std::fprintf(stderr, "window_latency: the picture did not change\n");
      XCloseDisplay(x);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // The pause gives the window time to handle the release before the next starting pixel is
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  XCloseDisplay(x);
  std::sort(ms.begin(), ms.end());
  // For an even number of trials this takes the upper of the two middle values: index 10 of 20.
  std::printf("%s to picture: min %.2f ms, median %.2f ms, max %.2f ms over %d trials\n",
              mode.c_str(), ms.front(), ms[ms.size() / 2], ms.back(), trials);
  return 0;
}
