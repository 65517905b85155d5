// Input scripts of the headless backend: the text a script is read from, the parser, and the
// elementary events it yields (a move, a press, a release, one key down, one key up, the start
// of a wait, a shot), read from the text in order as they are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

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

// The largest script read; a longer one is refused whole.
inline constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;

// The bytes of a script, read from the start once for each pass over it. A regular file is read
// where it lies and rewound; anything else (a pipe, a device) is read once, up to one byte more
// than a script may hold, and kept.
class ScriptText {
 public:
  static ScriptText ofString(std::string text);
  // None when path cannot be opened or read, or is a directory.
  static std::optional<ScriptText> open(const std::string& path);

  // Up to size bytes into buffer; 0 at the end and after a read error (failed()).
  std::size_t read(char* buffer, std::size_t size);
  bool failed() const { return failed_; }
  // Back to the first byte; false when the file cannot be rewound.
  bool rewind();

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, CloseFile> file_;
  std::string text_;  // when there is no file
  std::size_t offset_ = 0;
  bool failed_ = false;
};

struct Script;

// The events of a checked script, made from its text one line at a time as they are asked for:
// a forward-only sequence whose size the check counted. Asking for event i reads up to it;
// asking again for the last one gives it again; an event before that is gone. Should the text
// have changed since the check so that a line no longer parses, the run ends with status 2.
class ScriptEvents {
 public:
  ScriptEvents();
  ~ScriptEvents();
  ScriptEvents(ScriptEvents&&) noexcept;
  ScriptEvents& operator=(ScriptEvents&&) noexcept;

  std::size_t size() const { return size_; }
  const ScriptEvent& operator[](std::size_t index);

  // Lets go of the text; no event can be asked for afterwards, size() stays.
  void close();

 private:
  friend std::variant<Script, ScriptError> parseScript(ScriptText text);
  struct Reader;
  void advance();

  std::unique_ptr<Reader> reader_;
  std::size_t size_ = 0;
  std::size_t made_ = 0;  // events read so far; the last of them is current_
  ScriptEvent current_;
};

struct Script {
  bool mouse = true;
  ScriptEvents events;
};

// A key as a script names it, with its code and a stable id of the physical key.
struct ScriptKey {
  int keyId = 0;
  KeyStroke stroke;
};

// A script is text (printable ASCII, tab, CR, LF) of at most MaxScriptBytes; anything else is
// refused before any line counts. Every line is checked in a first pass over the text, which is
// then rewound for the events to be read. Errors quote at most 80 characters of a line, with '?'
// for bytes that are not printable. Line 0 names the script as a whole.
std::variant<Script, ScriptError> parseScript(ScriptText text);
inline std::variant<Script, ScriptError> parseScript(std::string_view text) {
  return parseScript(ScriptText::ofString(std::string(text)));
}

// runScript (headless.h) on a text read as a stream: the first pass checks every line before
// anything runs, the second feeds the events as the program takes them.
RunOutcome runScript(ScriptText script, const std::function<int()>& program);

// "a", "enter", "shift+f5", ...; false for a name that is no key.
bool parseKeyName(std::string_view name, ScriptKey& key);

// A bare file name for a shot: letters, digits, '.', '_', '-', ending in ".png", not
// starting with '.'.
bool isBareShotName(std::string_view name);

}  // namespace clayvane::headless
