// The window-test fixture: a private Xvfb, the window probe running on it, its window found
// and focused; helpers to read the probe's lines and to look at the window's picture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_process.h"
#include "sharp_reference.h"
#include "window_probe_pattern.h"
#include "x_session.h"

namespace clayvane::wintest {

using namespace std::chrono_literals;

// The 16 colours of the screen mode, 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kColours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The display of every test: room for the 1280 x 960 window, and not of 4:3 shape.
inline constexpr int kDisplayWidth = 1600;
inline constexpr int kDisplayHeight = 1000;

// The colour number the probe draws at a page pixel.
int probePagePixel(int x, int y);

// The part of a window that shows the page.
struct Picture {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
Picture expectedPicture(int windowWidth, int windowHeight);

// Window coordinates of the centre of a page pixel in that picture.
int windowXOf(const Picture& picture, int pageX);
int windowYOf(const Picture& picture, int pageY);

// Compares a screenshot with the sharp-bilinear picture of a page: each channel within 2 levels
// inside the picture, black everywhere outside it. Returns the failures.
std::vector<std::string> comparePicture(const Screenshot& shot, const Picture& picture,
                                        const std::function<int(int, int)>& pagePixel);

// How long a window test waits for what it expects before it fails. Only a failure takes this
// long; it is generous because a machine with every core busy can hold a picture back for
// several seconds.
inline constexpr std::chrono::milliseconds kExpectWithin = std::chrono::seconds(20);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the probe (already done by SetUp with no arguments).
  void startProbe(const std::vector<std::string>& args);
  // The next line of the probe that is not one of the ignored kinds; fails on a timeout.
  std::string nextLine(std::chrono::milliseconds timeout = kExpectWithin);
  // Reads lines until want comes; fails (listing what came) when it does not.
  void expectLine(const std::string& want, std::chrono::milliseconds timeout = kExpectWithin);
  bool xdotool(const std::vector<std::string>& args) const { return session->xdotool(args); }
  std::string windowId() const { return std::to_string(window); }
  // Captures the window until check accepts the picture or the time is up; writes the last
  // capture into test-dumps/ when it never does.
  std::optional<Screenshot> captureUntil(const std::function<bool(const Screenshot&)>& check,
                                         std::chrono::milliseconds timeout = kExpectWithin);
  void dump(const Screenshot& shot, const std::string& suffix) const;

  std::optional<XSession> session;
  std::optional<Child> probe;
  unsigned long window = 0;
  std::vector<std::string> startLines;  // what the probe printed before "ready"
};

}  // namespace clayvane::wintest
