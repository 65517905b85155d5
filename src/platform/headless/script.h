// Input scripts of the headless backend: the parser, and the elementary events it yields
// (a move, a press, a release, one key down, one key up, the start of a wait, a shot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/input_feed.h"

namespace clayvane::headless {

enum class EventKind { Move, Press, Release, KeyDown, KeyUp, Wait, Shot };

struct ScriptEvent {
  EventKind kind = EventKind::Wait;
  int line = 0;  // script line it comes from
  int x = 0;     // Move
  int y = 0;
  std::uint8_t buttons = 0;  // Press, Release: the buttons that change
  int keyId = 0;             // KeyDown, KeyUp
  KeyStroke stroke;          // KeyDown
  std::int64_t ms = 0;       // Wait
  std::string shotName;      // Shot: a bare file name
  int shotPage = -1;         // Shot: -1 for the visible page
};

struct Script {
  bool mouse = true;
  std::vector<ScriptEvent> events;
};

// A key as a script names it, with its code and a stable id of the physical key.
struct ScriptKey {
  int keyId = 0;
  KeyStroke stroke;
};

// The largest script read; a longer one is refused whole.
inline constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;

// A script is text (printable ASCII, tab, CR, LF) of at most MaxScriptBytes; anything else is
// refused before any line is parsed. Errors quote at most 80 characters of a line, with '?'
// for bytes that are not printable. Line 0 names the script as a whole.
std::variant<Script, ScriptError> parseScript(std::string_view text);

// "a", "enter", "shift+f5", ...; false for a name that is no key.
bool parseKeyName(std::string_view name, ScriptKey& key);

// A bare file name for a shot: letters, digits, '.', '_', '-', ending in ".png", not
// starting with '.'.
bool isBareShotName(std::string_view name);

}  // namespace clayvane::headless
