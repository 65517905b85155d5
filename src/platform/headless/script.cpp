// The script parser: one command a line, "#" comments, blank lines skipped, a trailing CR
// dropped. The whole text is parsed into elementary events before anything runs.
#include "platform/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/keyboard.h"

namespace clayvane::headless {
namespace {

constexpr std::uint8_t kLeftButton = 0x01;
constexpr std::uint8_t kRightButton = 0x02;
constexpr std::uint8_t kMiddleButton = 0x04;
constexpr std::uint8_t kAllButtons = 0x07;

// Largest coordinate (a 16-bit signed value) and longest wait (about 24 days).
constexpr std::int64_t kMaxCoordinate = 32767;
constexpr std::int64_t kMaxWaitMs = 2147483647;

constexpr KeyStroke character(std::uint8_t code) {
  return {code, 0, false};
}
constexpr KeyStroke extended(std::uint8_t scan) {
  return {0, scan, true};
}

struct NamedKey {
  std::string_view name;
  int keyId;
  KeyStroke plain;
  KeyStroke shifted;
};

// Named keys get ids above the character codes; space shares the id of the ' ' character.
constexpr int kNamedKeyBase = 0x100;

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"enter", kNamedKeyBase + 0, character(13), character(13)},
    {"esc", kNamedKeyBase + 1, character(27), character(27)},
    {"backspace", kNamedKeyBase + 2, character(8), character(8)},
    {"tab", kNamedKeyBase + 3, character(9), extended(kScanShiftTab)},
    {"space", ' ', character(' '), character(' ')},
    {"up", kNamedKeyBase + 4, extended(kScanUp), extended(kScanUp)},
    {"down", kNamedKeyBase + 5, extended(kScanDown), extended(kScanDown)},
    {"left", kNamedKeyBase + 6, extended(kScanLeft), extended(kScanLeft)},
    {"right", kNamedKeyBase + 7, extended(kScanRight), extended(kScanRight)},
    {"home", kNamedKeyBase + 8, extended(kScanHome), extended(kScanHome)},
    {"end", kNamedKeyBase + 9, extended(kScanEnd), extended(kScanEnd)},
    {"pgup", kNamedKeyBase + 10, extended(kScanPgUp), extended(kScanPgUp)},
    {"pgdn", kNamedKeyBase + 11, extended(kScanPgDn), extended(kScanPgDn)},
    {"ins", kNamedKeyBase + 12, extended(kScanIns), extended(kScanIns)},
    {"del", kNamedKeyBase + 13, extended(kScanDel), extended(kScanDel)},
    {"f1", kNamedKeyBase + 14, extended(kScanF1 + 0), extended(kScanShiftF1 + 0)},
    {"f2", kNamedKeyBase + 15, extended(kScanF1 + 1), extended(kScanShiftF1 + 1)},
    {"f3", kNamedKeyBase + 16, extended(kScanF1 + 2), extended(kScanShiftF1 + 2)},
    {"f4", kNamedKeyBase + 17, extended(kScanF1 + 3), extended(kScanShiftF1 + 3)},
    {"f5", kNamedKeyBase + 18, extended(kScanF1 + 4), extended(kScanShiftF1 + 4)},
    {"f6", kNamedKeyBase + 19, extended(kScanF1 + 5), extended(kScanShiftF1 + 5)},
    {"f7", kNamedKeyBase + 20, extended(kScanF1 + 6), extended(kScanShiftF1 + 6)},
    {"f8", kNamedKeyBase + 21, extended(kScanF1 + 7), extended(kScanShiftF1 + 7)},
    {"f9", kNamedKeyBase + 22, extended(kScanF1 + 8), extended(kScanShiftF1 + 8)},
    {"f10", kNamedKeyBase + 23, extended(kScanF1 + 9), extended(kScanShiftF1 + 9)},
}};

bool isPrintable(char c) {
  return c >= 0x20 && c <= 0x7E;
}

// Longest part of a line an error message quotes.
constexpr std::size_t kMaxQuoted = 80;

// A word of the script as an error message shows it: in quotes, other bytes than printable
// ASCII as '?', cut after 80 characters, so a message is one short line whatever the script.
std::string quoted(std::string_view word) {
  std::string text = "'";
  for (const char c : word.substr(0, kMaxQuoted)) text.push_back(isPrintable(c) ? c : '?');
  if (word.size() > kMaxQuoted) text += "...";
  return text + "'";
}

bool isScriptText(char c) {
  return isPrintable(c) || c == '\t' || c == '\r' || c == '\n';
}

// The reason a text cannot be a script at all, with the line it concerns.
std::optional<ScriptError> notAScript(std::string_view text) {
  if (text.size() > MaxScriptBytes) return ScriptError{0, "larger than 16 MB"};
  const auto bad = std::find_if_not(text.begin(), text.end(), isScriptText);
  if (bad == text.end()) return std::nullopt;
  const auto line = 1 + std::count(text.begin(), bad, '\n');
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(*bad);
  return ScriptError{static_cast<int>(line),
                     std::string("not text (byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + ")"};
}

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// A plain non-negative decimal number no larger than max.
std::optional<std::int64_t> parseNumber(std::string_view word, std::int64_t max) {
  // Unsigned, so a sign is refused like any other character that is not a digit.
  std::uint64_t value = 0;
  const char* const end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc{} || stop != end || value > static_cast<std::uint64_t>(max)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

std::optional<std::uint8_t> parseButton(std::string_view word) {
  if (word == "left") return kLeftButton;
  if (word == "right") return kRightButton;
  if (word == "middle") return kMiddleButton;
  return std::nullopt;
}

ScriptEvent eventOf(EventKind kind) {
  ScriptEvent event;
  event.kind = kind;
  return event;
}

ScriptEvent buttonEvent(EventKind kind, std::uint8_t buttons) {
  ScriptEvent event = eventOf(kind);
  event.buttons = buttons;
  return event;
}

ScriptEvent keyEvent(EventKind kind, int keyId, KeyStroke stroke) {
  ScriptEvent event = eventOf(kind);
  event.keyId = keyId;
  event.stroke = stroke;
  return event;
}

// Parses one line into events; returns the reason when it does not parse.
class LineParser {
 public:
  LineParser(Script& script, bool& inputSeen) : script_(script), inputSeen_(inputSeen) {}

  std::optional<std::string> parse(int lineNumber, std::string_view command,
                                   std::string_view rest) {
    line_ = lineNumber;
    const std::vector<std::string_view> args = splitWords(rest);
    if (command == "mouse") return mouseSetting(args);
    if (command == "move") return move(args);
    if (command == "press") return press(args);
    if (command == "release") return release(args);
    if (command == "click") return click(args);
    if (command == "key") return key(args, true, true);
    if (command == "hold") return key(args, true, false);
    if (command == "unhold") return key(args, false, true);
    if (command == "type") return type(rest);
    if (command == "wait") return wait(args);
    if (command == "shot") return shot(args);
    return "unknown command " + quoted(command);
  }

 private:
  void add(ScriptEvent event) {
    event.line = line_;
    script_.events.push_back(std::move(event));
  }

  std::optional<std::string> mouseInput(std::string_view command) {
    inputSeen_ = true;
    if (!script_.mouse) return quoted(command) + " in a script with mouse off";
    return std::nullopt;
  }

  std::optional<std::string> mouseSetting(const std::vector<std::string_view>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
      return std::string("'mouse' takes on or off");
    if (inputSeen_) return std::string("'mouse' must come before any input");
    script_.mouse = args[0] == "on";
    return std::nullopt;
  }

  std::optional<std::string> position(const std::vector<std::string_view>& args, int& x, int& y) {
    const auto px = parseNumber(args[0], kMaxCoordinate);
    const auto py = parseNumber(args[1], kMaxCoordinate);
    if (!px) return "bad coordinate " + quoted(args[0]);
    if (!py) return "bad coordinate " + quoted(args[1]);
    x = static_cast<int>(*px);
    y = static_cast<int>(*py);
    return std::nullopt;
  }

  std::optional<std::string> move(const std::vector<std::string_view>& args) {
    if (auto error = mouseInput("move")) return error;
    if (args.size() != 2) return std::string("'move' takes X Y");
    ScriptEvent event = eventOf(EventKind::Move);
    if (auto error = position(args, event.x, event.y)) return error;
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> buttons(const std::vector<std::string_view>& args, std::size_t from,
                                     std::uint8_t& mask) {
    mask = 0;
    for (std::size_t i = from; i < args.size(); ++i) {
      const auto button = parseButton(args[i]);
      if (!button) return "unknown button " + quoted(args[i]);
      mask |= *button;
    }
    return std::nullopt;
  }

  std::optional<std::string> press(const std::vector<std::string_view>& args) {
    if (auto error = mouseInput("press")) return error;
    if (args.empty()) return std::string("'press' takes one or more of left, right, middle");
    ScriptEvent event = eventOf(EventKind::Press);
    if (auto error = buttons(args, 0, event.buttons)) return error;
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> release(const std::vector<std::string_view>& args) {
    if (auto error = mouseInput("release")) return error;
    ScriptEvent event = eventOf(EventKind::Release);
    if (auto error = buttons(args, 0, event.buttons)) return error;
    if (args.empty()) event.buttons = kAllButtons;
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> click(const std::vector<std::string_view>& args) {
    if (auto error = mouseInput("click")) return error;
    if (args.size() != 2 && args.size() != 3) return std::string("'click' takes X Y [button]");
    ScriptEvent moveEvent = eventOf(EventKind::Move);
    if (auto error = position(args, moveEvent.x, moveEvent.y)) return error;
    std::uint8_t mask = kLeftButton;
    if (args.size() == 3) {
      const auto button = parseButton(args[2]);
      if (!button) return "unknown button " + quoted(args[2]);
      mask = *button;
    }
    add(moveEvent);
    add(buttonEvent(EventKind::Press, mask));
    add(buttonEvent(EventKind::Release, mask));
    return std::nullopt;
  }

  std::optional<std::string> key(const std::vector<std::string_view>& args, bool down, bool up) {
    inputSeen_ = true;
    if (args.size() != 1) return std::string("expected one key");
    ScriptKey scriptKey;
    if (!parseKeyName(args[0], scriptKey)) return "unknown key " + quoted(args[0]);
    if (down) add(keyEvent(EventKind::KeyDown, scriptKey.keyId, scriptKey.stroke));
    if (up) add(keyEvent(EventKind::KeyUp, scriptKey.keyId, {}));
    return std::nullopt;
  }

  std::optional<std::string> type(std::string_view text) {
    inputSeen_ = true;
    if (text.empty()) return std::string("'type' takes the text to type");
    for (const char c : text) {
      if (!isPrintable(c)) return std::string("'type' takes printable characters only");
    }
    for (const char c : text) {
      const auto code = static_cast<std::uint8_t>(c);
      add(keyEvent(EventKind::KeyDown, code, character(code)));
      add(keyEvent(EventKind::KeyUp, code, {}));
    }
    return std::nullopt;
  }

  std::optional<std::string> wait(const std::vector<std::string_view>& args) {
    if (args.size() != 1) return std::string("'wait' takes the milliseconds to wait");
    const auto ms = parseNumber(args[0], kMaxWaitMs);
    if (!ms) return "bad milliseconds " + quoted(args[0]);
    ScriptEvent event = eventOf(EventKind::Wait);
    event.ms = *ms;
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> shot(const std::vector<std::string_view>& args) {
    if (args.empty() || args.size() > 2) return std::string("'shot' takes NAME.png [0|1]");
    if (!isBareShotName(args[0]))
      return "shot name " + quoted(args[0]) +
             " must be a bare file name ending in .png (letters, digits, . _ -)";
    int page = -1;
    if (args.size() == 2) {
      if (args[1] != "0" && args[1] != "1") return std::string("shot page must be 0 or 1");
      page = args[1] == "1" ? 1 : 0;
    }
    ScriptEvent event = eventOf(EventKind::Shot);
    event.shotName = std::string(args[0]);
    event.shotPage = page;
    add(event);
    return std::nullopt;
  }

  Script& script_;
  bool& inputSeen_;
  int line_ = 0;
};

}  // namespace

bool parseKeyName(std::string_view name, ScriptKey& key) {
  if (name.size() == 1) {
    if (!isPrintable(name[0]) || name[0] == ' ') return false;
    const auto code = static_cast<std::uint8_t>(name[0]);
    key = {code, character(code)};
    return true;
  }
  constexpr std::string_view kShift = "shift+";
  const bool shifted = name.starts_with(kShift);
  if (shifted) name.remove_prefix(kShift.size());
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      key = {named.keyId, shifted ? named.shifted : named.plain};
      return true;
    }
  }
  return false;
}

bool isBareShotName(std::string_view name) {
  constexpr std::string_view kExtension = ".png";
  if (name.size() <= kExtension.size() || !name.ends_with(kExtension) || name.front() == '.')
    return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::variant<Script, ScriptError> parseScript(std::string_view text) {
  if (auto error = notAScript(text)) return *error;
  Script script;
  bool inputSeen = false;
  LineParser parser(script, inputSeen);
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;  // blank
    line.remove_prefix(start);
    if (line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    if (auto error = parser.parse(lineNumber, command, rest))
      return ScriptError{lineNumber, *error};
  }
  return script;
}

}  // namespace clayvane::headless
