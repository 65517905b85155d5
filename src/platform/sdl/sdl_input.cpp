// Host events to the input services: keys with their characters by the host layout, the
// mouse mapped into the page, window events that need the picture drawn again.
#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/input_feed.h"
#include "platform/program.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keymap.h"

namespace clayvane::sdl {
namespace {

// Key ids for characters that come without a key press of their own (input methods).
constexpr int kTextOnlyKeyId = 0x10000;

struct PendingText {
  int keyId = 0;
  KeyStroke fallback;
};

struct InputState {
  std::optional<PendingText> pendingText;
  bool dropNextText = false;                     // the text of a host key repeat
  std::uint8_t buttons = 0;                      // as last fed
  std::bitset<SDL_NUM_SCANCODES> swallowedKeys;  // releases not passed on (Alt+Enter)
};
InputState input;

bool swallowed(SDL_Scancode scancode) {
  const auto code = static_cast<std::size_t>(scancode);
  return code < input.swallowedKeys.size() && input.swallowedKeys.test(code);
}

void setSwallowed(SDL_Scancode scancode, bool on) {
  const auto code = static_cast<std::size_t>(scancode);
  if (code < input.swallowedKeys.size()) input.swallowedKeys.set(code, on);
}

void resolvePendingText() {
  if (!input.pendingText) return;
  feedKeyDown(input.pendingText->keyId, input.pendingText->fallback);
  input.pendingText.reset();
}

void keyDown(const SDL_KeyboardEvent& key) {
  resolvePendingText();
  if (key.repeat != 0) {
    input.dropNextText = true;  // the services repeat held keys themselves
    return;
  }
  const SDL_Scancode scancode = key.keysym.scancode;
  const KeyMeaning meaning = keyMeaning(scancode, key.keysym.sym, key.keysym.mod);
  // Only a character key's text is its code; the host also types text for Alt+letter.
  input.dropNextText = meaning.action != KeyAction::Text;
  switch (meaning.action) {
    case KeyAction::ToggleFullscreen:
      setSwallowed(scancode, true);
      toggleFullscreen();
      return;
    case KeyAction::Stroke:
      feedKeyDown(scancode, meaning.stroke);
      return;
    case KeyAction::Text:
      input.pendingText = PendingText{scancode, meaning.stroke};
      return;
    case KeyAction::Ignore:
      return;
  }
}

void keyUp(const SDL_KeyboardEvent& key) {
  if (input.pendingText && input.pendingText->keyId == key.keysym.scancode) resolvePendingText();
  if (swallowed(key.keysym.scancode)) {
    setSwallowed(key.keysym.scancode, false);
    return;
  }
  feedKeyUp(key.keysym.scancode);
}

void text(std::string_view utf8) {
  if (input.dropNextText) {
    input.dropNextText = false;
    input.pendingText.reset();
    return;
  }
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) continue;  // no PC code for other characters here
    if (input.pendingText) {
      KeyStroke stroke = input.pendingText->fallback;
      stroke.code = byte;
      feedKeyDown(input.pendingText->keyId, stroke);
      input.pendingText.reset();
    } else {
      feedKeyDown(kTextOnlyKeyId + byte, {byte, 0, false});
      feedKeyUp(kTextOnlyKeyId + byte);
    }
  }
  // A key whose text held no usable character gives no code.
  input.pendingText.reset();
}

void mousePosition(int windowX, int windowY) {
  const PagePoint point = toPage(pictureRect(), windowX, windowY);
  feedMousePosition(point.x, point.y);
}

std::uint8_t buttonBit(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

void mouseButton(const SDL_MouseButtonEvent& button, bool down) {
  const std::uint8_t bit = buttonBit(button.button);
  if (bit == 0) return;
  mousePosition(button.x, button.y);
  input.buttons = down ? static_cast<std::uint8_t>(input.buttons | bit)
                       : static_cast<std::uint8_t>(input.buttons & ~bit);
  // The input state keeps each change until a reading returns it, so a quick click is seen.
  feedMouseButtons(input.buttons);
}

void windowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      requestPresent();
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go in another window never report their release here.
      resolvePendingText();
      feedAllKeysUp();
      return;
    default:
      return;
  }
}

}  // namespace

void handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      endProgram(0);
    case SDL_KEYDOWN:
      keyDown(event.key);
      return;
    case SDL_KEYUP:
      keyUp(event.key);
      return;
    case SDL_TEXTINPUT:
      text(event.text.text);
      return;
    case SDL_MOUSEMOTION:
      mousePosition(event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
      mouseButton(event.button, true);
      return;
    case SDL_MOUSEBUTTONUP:
      mouseButton(event.button, false);
      return;
    case SDL_WINDOWEVENT:
      windowEvent(event.window);
      return;
    case SDL_SYSWMEVENT:
      windowSystemEvent(*event.syswm.msg);
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      requestPresent();
      return;
    default:
      return;
  }
}

void finishEventBatch() {
  resolvePendingText();
  input.dropNextText = false;
}

void resetInputTranslation() {
  input = {};
}

}  // namespace clayvane::sdl
