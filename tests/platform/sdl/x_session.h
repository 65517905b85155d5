// A private X server (Xvfb) for one window test, the X tools that drive it, and screenshots of
// a window read from outside with xwd.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_process.h"

struct _XDisplay;

namespace clayvane::wintest {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row-major

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  bool savePng(const std::string& path) const;
};

// Parses a ZPixmap XWD file of 24 or 32 bits a pixel.
std::optional<Screenshot> parseXwd(std::string_view bytes);

// Watches the root window for the requests a client sends to the window manager.
class RootWatch {
 public:
  explicit RootWatch(const std::string& display);
  ~RootWatch();
  RootWatch(const RootWatch&) = delete;
  RootWatch& operator=(const RootWatch&) = delete;
  bool ok() const { return display_ != nullptr; }
  // The next full-screen request of the window: true to enter, false to leave; nullopt when
  // none comes in time.
  std::optional<bool> nextFullscreenRequest(unsigned long window,
                                            std::chrono::milliseconds timeout);

 private:
  _XDisplay* display_ = nullptr;
};

// Watches the key presses that reach a window (the X server lets several clients see them),
// the server's own repeats of a held key included.
class KeyWatch {
 public:
  KeyWatch(const std::string& display, unsigned long window);
  ~KeyWatch();
  KeyWatch(const KeyWatch&) = delete;
  KeyWatch& operator=(const KeyWatch&) = delete;
  bool ok() const { return display_ != nullptr; }
  // Waits until the window has had count key presses since the watch began; false when they
  // do not come in time.
  bool waitForPresses(int count, std::chrono::milliseconds timeout);
  // The presses seen so far (by the waits).
  int presses() const { return presses_; }

 private:
  _XDisplay* display_ = nullptr;
  int presses_ = 0;
};

// A plain window of another client, mapped at (x, y): it takes the keyboard focus from the
// window under test as a click into another program would.
class PlainWindow {
 public:
  PlainWindow(const std::string& display, int x, int y);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  bool ok() const { return mapped_; }  // false when it could not be made or never mapped
  // Gives it the keyboard focus; true once the server has moved the focus to it.
  bool takeFocus();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  bool mapped_ = false;
};

class XSession {
 public:
  // Starts Xvfb on a free display with one screen of the given size.
  static std::optional<XSession> start(int width, int height);
  XSession(XSession&&) = default;
  XSession& operator=(XSession&&) = delete;
  ~XSession() = default;  // the server ends with its Child

  const std::string& display() const { return display_; }
  // The environment of a program that runs on this server (and on no other display).
  Environment environment() const;

  // Runs xdotool with these arguments; true when it succeeded.
  bool xdotool(const std::vector<std::string>& args) const;
  // Waits until a window with exactly this title is mapped and returns its id.
  std::optional<unsigned long> findWindow(const std::string& title) const;
  std::optional<Screenshot> capture(unsigned long window) const;
  // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
  bool requestClose(unsigned long window) const;
  // The window's first icon (_NET_WM_ICON), its pixels as 0xAARRGGBB; nullopt when it has none.
  std::optional<Screenshot> windowIcon(unsigned long window) const;
  // Sets the X server's own key repeat for held keys.
  bool setHostKeyRepeat(int delayMs, int intervalMs) const;
  // Puts these keysyms (by name) on key codes the server's layout leaves empty, two a key: the
  // first unshifted, the second with Shift. A program that connects afterwards has them on its
  // keyboard, and xdotool types them by name. False when a name is unknown or the spare key
  // codes run out.
  bool addKeys(const std::vector<std::string>& keysyms) const;
  // Moves and resizes the window as a window manager does.
  bool moveResize(unsigned long window, int x, int y, int width, int height) const;

 private:
  XSession(Child server, std::string display)
      : server_(std::move(server)), display_(std::move(display)) {}
  Child server_;
  std::string display_;
};

}  // namespace clayvane::wintest
