// The window, its renderer and the streaming texture that holds the visible page.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics.h"
#include "platform/input_feed.h"
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/picture/sharp_scale.h"
#include "platform/vase_icon.h"

namespace clayvane::sdl {
namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the picture, at its size in the window
  picture::SharpScaler scaler;
  // The size the window really has. Under X it follows the server's ConfigureNotify events:
  // without a window manager a full-screen request is never carried out, yet SDL then takes
  // the window for the screen's size.
  int width = 0;
  int height = 0;
  unsigned long xWindow = 0;  // 0 when the display is not X
  bool videoStarted = false;
  double refreshMs = 1000.0 / 60.0;
};
WindowState state;

constexpr const char* kTitle = "CLAYVANE 3D";
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
// Room kept for the window manager's title bar when choosing the first size.
constexpr int kDecorationRoom = 40;

void release() {
  if (state.texture) SDL_DestroyTexture(state.texture);
  if (state.renderer) SDL_DestroyRenderer(state.renderer);
  if (state.window) SDL_DestroyWindow(state.window);
  if (state.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state = {};
}

// Without a choice of the user's (SDL_VIDEODRIVER), only the display systems the session names
// are tried, then the console's; SDL's invisible drivers never stand in for a window.
bool chooseVideoDrivers() {
  const auto named = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (named("SDL_VIDEODRIVER")) return true;
  std::string drivers;
  if (named("DISPLAY")) drivers = "x11";
  if (named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  const bool session = !drivers.empty();
  if (!session) drivers = "KMSDRM";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return session;
}

[[noreturn]] void fail() {
  std::string reason = SDL_GetError();
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  if (reason.empty()) reason = "no display";
  release();
  endProgram(1, "clayvane: cannot open a window: " + reason);
}

// The largest of the usual 4:3 sizes that fits the display.
void initialSize(int& width, int& height) {
  constexpr std::array<std::array<int, 2>, 3> kSizes{{{1280, 960}, {960, 720}, {640, 480}}};
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480 + kDecorationRoom};
  for (const auto& size : kSizes) {
    width = size[0];
    height = size[1];
    if (width <= usable.w && height + kDecorationRoom <= usable.h) return;
  }
}

// A GPU shows up as a render node under /dev/dri.
bool gpuPresent() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

// Without a GPU, OpenGL would be Mesa's CPU renderer, which takes about 100 ms to start; SDL's
// own software renderer starts at once and draws this small picture just as fast. A renderer
// named in SDL_RENDER_DRIVER is always tried first.
SDL_Renderer* createRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || gpuPresent()) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED))
      return renderer;
  }
  // The software renderer draws into the window's surface; keep SDL from backing that surface
  // with an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The vase as the window's icon (window managers show it in title bars and task lists).
void setIcon(SDL_Window* window) {
  static std::array<std::uint32_t, kIconSize* kIconSize> pixels = iconPixels(defaultPalette());
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // a window without an icon still works
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

std::array<std::uint32_t, 16> argbPalette() {
  std::array<std::uint32_t, 16> argb{};
  const auto& palette = defaultPalette();
  for (std::size_t i = 0; i < argb.size(); ++i) {
    argb[i] = 0xFF000000u | (std::uint32_t{palette[i].r} << 16) |
              (std::uint32_t{palette[i].g} << 8) | std::uint32_t{palette[i].b};
  }
  return argb;
}

}  // namespace

SDL_Rect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  if (width * 3 >= height * 4) {
    const int w = height * 4 / 3;
    return {(width - w) / 2, 0, w, height};
  }
  const int h = width * 3 / 4;
  return {0, (height - h) / 2, width, h};
}

PagePoint toPage(const SDL_Rect& picture, int windowX, int windowY) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  // The page pixel shown at the centre of the window pixel, as nearest neighbour picks it.
  const auto scale = [](int offset, int extent, int pixels) {
    if (offset < 0) return 0;
    const long long value = (2LL * offset + 1) * pixels / (2LL * extent);
    return static_cast<int>(std::clamp<long long>(value, 0, pixels - 1));
  };
  return {scale(windowX - picture.x, picture.w, kScreenWidth),
          scale(windowY - picture.y, picture.h, kScreenHeight)};
}

bool windowOpen() {
  return state.window != nullptr;
}

void openWindow() {
  if (state.window) return;
  // Ctrl+C reaches the window as a key; a signal from a terminal keeps its usual meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  const bool session = chooseVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!session) SDL_SetError("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    fail();
  }
  state.videoStarted = true;

  int width = 640;
  int height = 480;
  initialSize(width, height);
  state.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!state.window) fail();
  SDL_SetWindowMinimumSize(state.window, kMinWidth, kMinHeight);
  setIcon(state.window);
  SDL_GetWindowSize(state.window, &state.width, &state.height);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(state.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    state.xWindow = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  state.renderer = createRenderer(state.window);
  if (!state.renderer) fail();

  SDL_DisplayMode mode{};
  const int display = std::max(SDL_GetWindowDisplayIndex(state.window), 0);
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    state.refreshMs = 1000.0 / mode.refresh_rate;

  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own cursor
  SDL_StartTextInput();
  SDL_RaiseWindow(state.window);
  SDL_SetWindowInputFocus(state.window);
  feedMousePresent(true);
  resetInputTranslation();
  requestPresent();
}

void closeWindow() {
  release();
}

void toggleFullscreen() {
  if (!state.window) return;
  const bool full = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  requestPresent();
}

void windowSystemEvent(const SDL_SysWMmsg& message) {
  if (state.xWindow == 0 || message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type != ConfigureNotify || event.xconfigure.window != state.xWindow) return;
  if (event.xconfigure.width == state.width && event.xconfigure.height == state.height) return;
  state.width = event.xconfigure.width;
  state.height = event.xconfigure.height;
  requestPresent();
}

void windowSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (!state.window) return;
  if (state.xWindow != 0) {
    width = state.width;
    height = state.height;
    return;
  }
  SDL_GetWindowSize(state.window, &width, &height);
}

SDL_Rect pictureRect() {
  int width = 0;
  int height = 0;
  windowSize(width, height);
  return letterbox(width, height);
}

double refreshIntervalMs() {
  return state.refreshMs;
}

// The texture that holds the scaled picture, made again when the picture's size changes.
bool pictureTexture(int width, int height) {
  if (state.texture && state.scaler.width() == width && state.scaler.height() == height)
    return true;
  if (state.texture) SDL_DestroyTexture(state.texture);
  // 0xAARRGGBB pixels with an opaque alpha are also the window's own pixels where it has
  // 0xXXRRGGBB, so the software renderer copies them without converting.
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(state.window);
  const Uint32 format = windowFormat == SDL_PIXELFORMAT_RGB888
                            ? windowFormat
                            : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  state.texture =
      SDL_CreateTexture(state.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!state.texture) return false;
  // Opaque: copied as it is, never blended.
  SDL_SetTextureBlendMode(state.texture, SDL_BLENDMODE_NONE);
  state.scaler.resize(width, height);
  return true;
}

void presentPage() {
  if (!state.window) return;
  static const std::array<std::uint32_t, 16> palette = argbPalette();
  // The picture for the window's real size, within what the renderer draws (which is larger
  // while SDL takes the window for the whole screen).
  int width = 0;
  int height = 0;
  windowSize(width, height);
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(state.renderer, &outputWidth, &outputHeight);
  const SDL_Rect target = letterbox(std::min(width, outputWidth), std::min(height, outputHeight));
  SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  SDL_RenderClear(state.renderer);
  // The picture is scaled here and copied pixel for pixel, the same with every renderer.
  void* pixels = nullptr;
  int pitch = 0;
  if (target.w > 0 && target.h > 0 && pictureTexture(target.w, target.h) &&
      SDL_LockTexture(state.texture, nullptr, &pixels, &pitch) == 0) {
    state.scaler.scale(pageData(getvisualpage()), palette, pixels, pitch);
    SDL_UnlockTexture(state.texture);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, &target);
  }
  SDL_RenderPresent(state.renderer);
}

}  // namespace clayvane::sdl
