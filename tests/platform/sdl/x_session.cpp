// Xvfb, xdotool and xwd for the window tests; WM_DELETE_WINDOW sent with Xlib.
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <string>

namespace clayvane::wintest {
namespace {

// Joins four bytes, most significant first, so 00 00 05 00 gives 1280. The cast to unsigned char
// comes before widening because a plain char of 0x80 or more may be negative. No bounds are
// checked: the caller must make sure that at + 3 lies inside bytes.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// The 0..255 value of the channel that mask selects.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit for the loop below to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  // Shifted down, the mask is also the channel's largest value, so narrow channels stretch to the
  // full range. With mask 0xF800 the shift is 11 and max is 31: a field of 16 becomes 16 * 255 /
  // 31 = 131. An 8-bit channel comes out unchanged.
  const std::uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255u / max;
}

// Waits until the connection has an event queued or the deadline passes; false at the deadline.
bool waitForEvent(Display* display, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Ask Xlib before sleeping: an event it has already read from the socket sits in its own
    // queue, where poll would not see it. The loop asks again after every poll, since a readable
    // socket need not mean a complete event.
    if (XPending(display) > 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Also keeps a negative timeout from poll, which would take it as a wait without end.
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

bool Screenshot::savePng(const std::string& path) const {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const std::uint32_t p : pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The zeros say that the 8-bit samples need no conversion and that rows are packed with no
  // padding, so pixels must hold exactly width * height entries.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

std::optional<Screenshot> parseXwd(std::string_view bytes) {
  constexpr std::size_t kHeaderFields = 25;
  if (bytes.size() < kHeaderFields * 4) return std::nullopt;
  // Header fields are big-endian 32-bit words whatever order the pixels use; that order is a field
  // of its own, read below as byteOrder.
  const auto field = [&](std::size_t index) { return bigEndian32(bytes, index * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t format = field(2);
  const std::uint32_t width = field(4);
  const std::uint32_t height = field(5);
  const std::uint32_t byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11);
  const std::uint32_t bytesPerLine = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colourCount = field(19);
  constexpr std::uint32_t kZPixmap = 2;
  if (format != kZPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32)) return std::nullopt;
  // The pixels follow the header, whose stated size may exceed the 25 fields, and a colour table
  // of 12 bytes an entry. A header of 107 bytes with 256 colours puts them at 107 + 3072 = 3179.
  const std::size_t start = std::size_t{headerSize} + std::size_t{colourCount} * 12;
  const std::size_t bytesPer = bitsPerPixel / 8;
  // These two checks keep every read in the loops below in range: a row holds all its pixels, and
  // the data holds all the rows. bytesPerLine may be larger than the pixels need, because rows can
  // be padded.
  if (bytesPerLine < width * bytesPer || bytes.size() < start + std::size_t{bytesPerLine} * height)
    return std::nullopt;

  Screenshot shot;
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + std::size_t{y} * bytesPerLine + x * bytesPer;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < bytesPer; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(bytes[at + i]);
        // Order 0 puts the least significant byte first: 11 22 33 00 (hex) reads as 0x00332211,
        // and in the other order as 0x11223300.
        pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytesPer - 1 - i));
      }
      shot.pixels[std::size_t{y} * width + x] =
          channel(pixel, masks[0]) << 16 | channel(pixel, masks[1]) << 8 | channel(pixel, masks[2]);
    }
  }
  return shot;
}

std::optional<XSession> XSession::start(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd picks a free display number and writes it to our pipe.
  // Its chatter on standard error (keymap warnings) is dropped.
  auto server = Child::start(
      {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
      ErrorOutput::Discard);
  if (!server) return std::nullopt;
  // Xvfb writes the number once it accepts connections, so this line also serves as the signal
  // that clients may start.
  const auto number = server->readLine(std::chrono::seconds(20));
  if (!number || number->empty()) return std::nullopt;
  return XSession(std::move(*server), ":" + *number);
}

Environment XSession::environment() const {
  return {{"DISPLAY", display_},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt},
          {"XAUTHORITY", std::nullopt}};
}

bool XSession::xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runTool(argv, environment()).status == 0;
}

std::optional<unsigned long> XSession::findWindow(const std::string& title) const {
  // The anchors make the match exact, but xdotool reads the title as a regular expression, so
  // special characters in it keep their pattern meaning.
  const auto result =
      runTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"},
              environment(), std::chrono::seconds(20));
  if (result.status != 0 || result.output.empty()) return std::nullopt;
  // stoul stops at the first character that is not a digit, so when several windows match, the
  // first id listed is taken.
  return std::stoul(result.output);
}

std::optional<Screenshot> XSession::capture(unsigned long window) const {
  const auto result = runTool({"xwd", "-silent", "-id", std::to_string(window)}, environment());
  if (result.status != 0) return std::nullopt;
  return parseXwd(result.output);
}

bool XSession::setHostKeyRepeat(int delayMs, int intervalMs) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (!display) return false;
  // The rate set next matters only while auto-repeat is switched on.
  XAutoRepeatOn(display);
  const bool ok = XkbSetAutoRepeatRate(display, XkbUseCoreKbd, static_cast<unsigned>(delayMs),
                                       static_cast<unsigned>(intervalMs)) != 0;
  // Waits until the server has handled the requests, so the new rate holds when the caller goes
  // on.
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

bool XSession::addKeys(const std::vector<std::string>& keysyms) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (!display) return false;
  int minCode = 0;
  int maxCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  int perCode = 0;
  KeySym* map =
      XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  // The spare key codes; the lowest is left out, which no keyboard sends.
  std::vector<int> spare;
  for (int code = minCode + 1; map != nullptr && code <= maxCode; ++code) {
    bool empty = true;
    // A code counts as spare only when every level is empty. The map starts at minCode and holds
    // perCode keysyms for each code, hence the index.
    for (int level = 0; level < perCode; ++level)
      empty = empty && map[(code - minCode) * perCode + level] == NoSymbol;
    if (empty) spare.push_back(code);
  }
  if (map) XFree(map);
  // Two names share a key and an odd last one takes a key alone: three names need (3 + 1) / 2 = 2
  // codes.
  bool ok = (keysyms.size() + 1) / 2 <= spare.size();
  for (std::size_t i = 0; ok && i < keysyms.size(); i += 2) {
    std::array<KeySym, 2> levels{XStringToKeysym(keysyms[i].c_str()), NoSymbol};
    if (i + 1 < keysyms.size()) levels[1] = XStringToKeysym(keysyms[i + 1].c_str());
    ok = levels[0] != NoSymbol && (i + 1 >= keysyms.size() || levels[1] != NoSymbol);
    // Names 0 and 1 go to spare[0], names 2 and 3 to spare[1]. Each pair is sent as soon as its
    // names are known, so an unknown name later in the list leaves the earlier pairs in place.
    if (ok) XChangeKeyboardMapping(display, spare[i / 2], 2, levels.data(), 1);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

bool XSession::moveResize(unsigned long window, int x, int y, int width, int height) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (!display) return false;
  XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(display, False);
  XCloseDisplay(display);
  // True says that the server has processed the request, not that the client has redrawn at the
  // new size.
  return true;
}

RootWatch::RootWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  // Clients send their window state requests to the root window. Any number of clients may select
  // this mask there, unlike the redirect mask, which only one may hold.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // The selection is in force when the constructor returns; requests sent earlier are not seen.
  XSync(display_, False);
}

RootWatch::~RootWatch() {
  if (display_) XCloseDisplay(display_);
}

std::optional<bool> RootWatch::nextFullscreenRequest(unsigned long window,
                                                     std::chrono::milliseconds timeout) {
  if (!display_) return std::nullopt;
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  // One deadline covers the whole wait, so unrelated events do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (waitForEvent(display_, deadline)) {
    XEvent event;
    XNextEvent(display_, &event);
    // Events that do not match are taken off the queue and lost, requests of other windows
    // included; a later call cannot find them.
    if (event.type != ClientMessage || event.xclient.window != window ||
        event.xclient.message_type != state)
      continue;
    const auto& data = event.xclient.data.l;
    // One message can change two states at once, so full screen may be named in either slot.
    if (static_cast<Atom>(data[1]) == fullscreen || static_cast<Atom>(data[2]) == fullscreen)
      return data[0] == 1;  // 1 add, 0 remove
  }
  return std::nullopt;
}

KeyWatch::KeyWatch(const std::string& display, unsigned long window)
    : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  XSelectInput(display_, window, KeyPressMask);
  XSync(display_, False);
}

KeyWatch::~KeyWatch() {
  if (display_) XCloseDisplay(display_);
}

bool KeyWatch::waitForPresses(int count, std::chrono::milliseconds timeout) {
  if (!display_) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The count runs over the life of the watch, not per call: after waitForPresses(2),
  // waitForPresses(5) waits for three more. Once the count is reached no further events are read,
  // so presses() can lag behind what has arrived.
  while (presses_ < count) {
    if (!waitForEvent(display_, deadline)) return false;
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress) ++presses_;
  }
  return true;
}

PlainWindow::PlainWindow(const std::string& display, int x, int y)
    : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  constexpr unsigned kSize = 100;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, kSize, kSize, 0, 0,
                                WhitePixel(display_, DefaultScreen(display_)));
  // Must come before the mapping, or the MapNotify awaited below might never be reported.
  XSelectInput(display_, window_, StructureNotifyMask);
  XMapWindow(display_, window_);
  XFlush(display_);
  // Only a mapped window can take the focus.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!mapped_ && waitForEvent(display_, deadline)) {
    XEvent event;
    XNextEvent(display_, &event);
    mapped_ = event.type == MapNotify && event.xmap.window == window_;
  }
}

PlainWindow::~PlainWindow() {
  // Closing the connection also makes the server destroy the window.
  if (display_) XCloseDisplay(display_);
}

bool PlainWindow::takeFocus() {
  // Also covers a failed connection, as mapped_ is then never set. Focusing a window that is not
  // viewable is an X error, which Xlib's default handler answers by ending the program.
  if (!mapped_) return false;
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XSync(display_, False);
  Window focus = 0;
  int revert = 0;
  // XSetInputFocus reports no result of its own, so the server is asked where the focus is now.
  XGetInputFocus(display_, &focus, &revert);
  return focus == window_;
}

bool XSession::requestClose(unsigned long window) const {
  Display* x = XOpenDisplay(display_.c_str());
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
  XSync(x, False);
  XCloseDisplay(x);
  // Tells that the message was sent; whether the program then closes its window is for the caller
  // to check.
  return sent != 0;
}

std::optional<Screenshot> XSession::windowIcon(unsigned long window) const {
  Display* x = XOpenDisplay(display_.c_str());
  if (!x) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reads up to 1 << 20 units of 32 bits and leaves the property in place.
  const int status =
      XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data);
  std::optional<Screenshot> icon;
  // Format 32 properties come as longs: the width, the height, then 0xAARRGGBB pixels.
  if (status == Success && data != nullptr && format == 32 && count >= 2) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    const unsigned long width = values[0];
    const unsigned long height = values[1];
    // A 48 x 48 icon needs 2304 values after the two sizes, so count must be at least 2306.
    // Further icons may follow in the same property and are ignored.
    if (width > 0 && height > 0 && width * height <= count - 2) {
      icon.emplace();
      icon->width = static_cast<int>(width);
      icon->height = static_cast<int>(height);
      // A long can be 64 bits wide, so each value is cut to its low 32, which hold the pixel. The
      // copy must be done before XFree releases data.
      for (unsigned long i = 0; i < width * height; ++i)
        icon->pixels.push_back(static_cast<std::uint32_t>(values[2 + i]));
    }
  }
  if (data) XFree(data);
  XCloseDisplay(x);
  return icon;
}

}  // namespace clayvane::wintest
