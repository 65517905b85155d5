// Host events to the input services: keys with their characters by the host layout (as the
// screen font's codes), the mouse mapped into the page, everything held let go when the focus
// goes, window events that need the picture drawn again.
#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/input_feed.h"
#include "platform/program.h"
#include "platform/screen_text.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keymap.h"
#include "text/characters.h"

namespace clayvane::sdl {
namespace {

// Key ids for characters that come without a key press of their own (input methods).
constexpr int kTextOnlyKeyId = 0x10000;

// A character key pressed, its text not come yet.
struct PendingText {
  int keyId = 0;
  KeyStroke stroke;        // the code given when no text comes, and the key's scan code
  bool needsText = false;  // a key beyond the PC tables: no code without its text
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
  if (!input.pendingText->needsText)
    feedKeyDown(input.pendingText->keyId, input.pendingText->stroke);
  input.pendingText.reset();
}

bool altOrCtrlAlone(std::uint16_t mods) {
  return ((mods & KMOD_LALT) != 0) != ((mods & KMOD_CTRL) != 0);
}

// A key with no code of its own that may still type a character by the host layout (one the
// font lacks, such as the euro sign, or a key SDL knows no character for): its text decides
// the code. Not with Alt or Ctrl alone, whose combinations type nothing here (Ctrl with left
// Alt is AltGr on some hosts).
bool typesBeyondTables(const SDL_Keysym& keysym) {
  if ((keysym.sym & SDLK_SCANCODE_MASK) != 0) return false;  // a key without a character
  if (keysym.sym > 0 && keysym.sym < 0x80) return false;     // ASCII: the tables know it
  return !altOrCtrlAlone(keysym.mod);
}

// Shift, Ctrl, Alt, the logo keys and AltGr as X's mode switch.
bool isModifier(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
         scancode == SDL_SCANCODE_MODE;
}

void keyDown(const SDL_KeyboardEvent& key) {
  resolvePendingText();
  const SDL_Scancode scancode = key.keysym.scancode;
  // A modifier types nothing: the text that follows is the next key's.
  if (isModifier(scancode)) return;
  if (key.repeat != 0) {
    input.dropNextText = true;  // the services repeat held keys themselves
    return;
  }
  const KeyMeaning meaning = keyMeaning(scancode, key.keysym.sym, key.keysym.mod);
  if (meaning.action == KeyAction::Ignore && typesBeyondTables(key.keysym)) {
    input.dropNextText = false;
    input.pendingText = PendingText{scancode, {0, pcScanCode(scancode), false}, true};
    return;
  }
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
      input.pendingText = PendingText{scancode, meaning.stroke, false};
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
  for (std::size_t at = 0; at < utf8.size();) {
    const TextCharacter character = characterAt(utf8, at);
    const std::string_view one = utf8.substr(at, character.length);
    at += character.length;
    const bool control = character.valid && (character.code < 0x20 ||
                                             (character.code >= 0x7F && character.code <= 0x9F));
    if (control) continue;  // typed text holds none; they would read as Ctrl keys
    // The font's code, as names are shown: a character the font lacks gives '?'.
    const auto code = static_cast<std::uint8_t>(screenText(one).front());
    if (input.pendingText) {
      KeyStroke stroke = input.pendingText->stroke;
      stroke.code = code;
      feedKeyDown(input.pendingText->keyId, stroke);
      input.pendingText.reset();
    } else if (!altOrCtrlAlone(static_cast<std::uint16_t>(SDL_GetModState()))) {
      feedKeyDown(kTextOnlyKeyId + code, {code, 0, false});
      feedKeyUp(kTextOnlyKeyId + code);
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
      // Keys and buttons let go in another window never report their release here: all are
      // up now, the buttons as a release the program reads after any press it has not read.
      resolvePendingText();
      feedAllKeysUp();
      input.swallowedKeys.reset();
      if (input.buttons != 0) {
        input.buttons = 0;
        feedMouseButtons(0);
      }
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
