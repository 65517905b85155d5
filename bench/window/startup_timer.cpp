// Times the real program's start for scripts/bench-app.sh: starts it, waits for its window,
// then reads one pixel inside the About panel until it shows the panel's light grey, and prints
// the milliseconds from the start to the window and to the panel.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first window below root (depth-first) whose name is exactly the title.
Window findWindow(Display* x, Window root, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, root, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return root;
  }
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, root, &rootReturn, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = findWindow(x, children[i], title);
  if (children) XFree(children);
  return found;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_timer PROGRAM\n");
    return 2;
  }
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "startup_timer: no display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  const auto start = Clock::now();
  pid_t child = 0;
  char* childArgv[] = {argv[1], nullptr};
  if (posix_spawn(&child, argv[1], nullptr, nullptr, childArgv, environ) != 0) {
    std::fprintf(stderr, "startup_timer: cannot start %s\n", argv[1]);
    return 1;
  }
  Window window = 0;
  while (!window && msSince(start) < 20000) {
    window = findWindow(x, DefaultRootWindow(x), "CLAYVANE 3D");
    if (!window) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double windowMs = msSince(start);
  // Page pixel (300, 100), inside the panel (120, 37)-(500, 177), in the 1280 x 960 picture.
  const int px = 300 * 2;
  const int py = 100 * 960 / 350;
  double panelMs = -1;
  while (window && msSince(start) < 20000) {
    XImage* image = XGetImage(x, window, px, py, 1, 1, AllPlanes, ZPixmap);
    if (image) {
      const unsigned long pixel = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      if ((pixel & 0xFFFFFF) == 0xAAAAAA) {
        panelMs = msSince(start);
        break;
      }
    } else {
      // The window may be made again when its renderer starts: look it up anew.
      const Window again = findWindow(x, DefaultRootWindow(x), "CLAYVANE 3D");
      if (again) window = again;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(x);
  if (panelMs < 0) {
    std::fprintf(stderr, "startup_timer: the About panel never appeared\n");
    return 1;
  }
  std::printf("%.1f %.1f\n", windowMs, panelMs);
  return 0;
}
