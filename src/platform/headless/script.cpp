// The script parser: one command a line, "#" comments, blank lines skipped, a trailing CR
// dropped. The text is read as a stream twice: a first pass checks every line before anything
// runs, a second makes the events as they are asked for, one line held at a time.
#include "platform/headless/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/keyboard.h"
#include "platform/program.h"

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

std::string notTextMessage(unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("not text (byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + ")";
}

// Takes the next word (separated by spaces or tabs) off the front of text; false when none is
// left. Words are taken one at a time, so a line of a million words costs no list of them.
bool takeWord(std::string_view& text, std::string_view& word) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  word = text.substr(start, end - start);
  text.remove_prefix(end);
  return !word.empty();
}

// The arguments of a command that takes a few: the first ones, and how many there are up to
// one more than any command takes.
struct Args {
  static constexpr std::size_t kKept = 4;
  std::array<std::string_view, kKept> words{};
  std::size_t count = 0;

  explicit Args(std::string_view text) {
    std::string_view word;
    while (count < kKept && takeWord(text, word)) words[count++] = word;
  }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t i) const { return words[i]; }
};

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

// The events of one line: up to three of its own (a click's move, press and release) or, for
// 'type', a key down and a key up for each character of its text, made only when asked for.
struct LineEvents {
  int line = 0;
  std::array<ScriptEvent, 3> own{};
  std::size_t ownCount = 0;
  std::string_view typed;  // a view of the line being read

  std::size_t size() const { return ownCount + 2 * typed.size(); }
  void clear(int lineNumber) {
    line = lineNumber;
    ownCount = 0;
    typed = {};
  }
  void get(std::size_t i, ScriptEvent& event) const {
    if (i < ownCount) {
      event = own[i];
      return;
    }
    const std::size_t typedEvent = i - ownCount;
    const auto code = static_cast<std::uint8_t>(typed[typedEvent / 2]);
    event = typedEvent % 2 == 0 ? keyEvent(EventKind::KeyDown, code, character(code))
                                : keyEvent(EventKind::KeyUp, code, {});
    event.line = line;
  }
};

// Parses lines into their events; returns the reason when a line does not parse. Keeps what
// later lines depend on: the mouse setting and whether input came yet.
class LineParser {
 public:
  bool mouse() const { return mouse_; }

  std::optional<std::string> parseLine(int lineNumber, std::string_view line, LineEvents& out) {
    out_ = &out;
    out.clear(lineNumber);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;  // blank
    line.remove_prefix(start);
    if (line.front() == '#') return std::nullopt;
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    return parse(command, rest);
  }

 private:
  std::optional<std::string> parse(std::string_view command, std::string_view rest) {
    if (command == "type") return type(rest);
    if (command == "press") return press(rest);
    if (command == "release") return release(rest);
    const Args args(rest);
    if (command == "mouse") return mouseSetting(args);
    if (command == "move") return move(args);
    if (command == "click") return click(args);
    if (command == "key") return key(args, true, true);
    if (command == "hold") return key(args, true, false);
    if (command == "unhold") return key(args, false, true);
    if (command == "wait") return wait(args);
    if (command == "shot") return shot(args);
    return "unknown command " + quoted(command);
  }

  void add(ScriptEvent event) {
    event.line = out_->line;
    out_->own[out_->ownCount++] = std::move(event);
  }

  std::optional<std::string> mouseInput(std::string_view command) {
    inputSeen_ = true;
    if (!mouse_) return quoted(command) + " in a script with mouse off";
    return std::nullopt;
  }

  std::optional<std::string> mouseSetting(const Args& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
      return std::string("'mouse' takes on or off");
    if (inputSeen_) return std::string("'mouse' must come before any input");
    mouse_ = args[0] == "on";
    return std::nullopt;
  }

  std::optional<std::string> position(const Args& args, int& x, int& y) {
    const auto px = parseNumber(args[0], kMaxCoordinate);
    const auto py = parseNumber(args[1], kMaxCoordinate);
    if (!px) return "bad coordinate " + quoted(args[0]);
    if (!py) return "bad coordinate " + quoted(args[1]);
    x = static_cast<int>(*px);
    y = static_cast<int>(*py);
    return std::nullopt;
  }

  std::optional<std::string> move(const Args& args) {
    if (auto error = mouseInput("move")) return error;
    if (args.size() != 2) return std::string("'move' takes X Y");
    ScriptEvent event = eventOf(EventKind::Move);
    if (auto error = position(args, event.x, event.y)) return error;
    add(event);
    return std::nullopt;
  }

  // Every word of text a button; mask gets them all.
  std::optional<std::string> buttons(std::string_view text, std::uint8_t& mask) {
    mask = 0;
    std::string_view word;
    while (takeWord(text, word)) {
      const auto button = parseButton(word);
      if (!button) return "unknown button " + quoted(word);
      mask |= *button;
    }
    return std::nullopt;
  }

  std::optional<std::string> press(std::string_view rest) {
    if (auto error = mouseInput("press")) return error;
    ScriptEvent event = eventOf(EventKind::Press);
    if (auto error = buttons(rest, event.buttons)) return error;
    if (event.buttons == 0) return std::string("'press' takes one or more of left, right, middle");
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> release(std::string_view rest) {
    if (auto error = mouseInput("release")) return error;
    ScriptEvent event = eventOf(EventKind::Release);
    if (auto error = buttons(rest, event.buttons)) return error;
    if (event.buttons == 0) event.buttons = kAllButtons;  // release alone
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> click(const Args& args) {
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

  std::optional<std::string> key(const Args& args, bool down, bool up) {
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
    if (!std::all_of(text.begin(), text.end(), isPrintable))
      return std::string("'type' takes printable characters only");
    out_->typed = text;
    return std::nullopt;
  }

  std::optional<std::string> wait(const Args& args) {
    if (args.size() != 1) return std::string("'wait' takes the milliseconds to wait");
    const auto ms = parseNumber(args[0], kMaxWaitMs);
    if (!ms) return "bad milliseconds " + quoted(args[0]);
    ScriptEvent event = eventOf(EventKind::Wait);
    event.ms = *ms;
    add(event);
    return std::nullopt;
  }

  std::optional<std::string> shot(const Args& args) {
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

  LineEvents* out_ = nullptr;
  bool mouse_ = true;
  bool inputSeen_ = false;
};

// The first byte of a text that is no script text, and its line.
// The first byte that is not script text, once found (a plain struct rather than an optional,
// which one compiler takes for uninitialised).
struct BadByte {
  bool found = false;
  int line = 0;
  unsigned char byte = 0;
  explicit operator bool() const { return found; }
};

// Reads a script text line by line through a fixed buffer, at most one byte more than a script
// may hold, and notes the first byte that is not script text.
class LineReader {
 public:
  explicit LineReader(ScriptText& text) : text_(text), buffer_(kBufferBytes) {}

  // The next line, without its LF, into line, or passed over when line is null; false when the
  // text has no more.
  bool next(std::string* line) {
    if (line != nullptr) line->clear();
    bool any = false;
    for (;;) {
      if (start_ == end_ && !fill()) return any;
      const char* const from = buffer_.data() + start_;
      const std::size_t left = end_ - start_;
      const auto* const lf = static_cast<const char*>(std::memchr(from, '\n', left));
      const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - from) : left;
      if (!bad_) {
        const char* const bad = std::find_if_not(from, from + length, isScriptText);
        if (bad != from + length) bad_ = BadByte{true, line_, static_cast<unsigned char>(*bad)};
      }
      if (line != nullptr) line->append(from, length);
      any = true;
      start_ += length;
      if (lf != nullptr) {
        ++start_;
        ++line_;
        return true;
      }
    }
  }

  bool tooLarge() const { return total_ > MaxScriptBytes; }
  const BadByte& badByte() const { return bad_; }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  bool fill() {
    const std::size_t room = std::min(buffer_.size(), MaxScriptBytes + 1 - total_);
    const std::size_t got = room == 0 ? 0 : text_.read(buffer_.data(), room);
    start_ = 0;
    end_ = got;
    total_ += got;
    return got > 0;
  }

  ScriptText& text_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::size_t total_ = 0;
  int line_ = 1;  // of the next byte
  BadByte bad_;
};

std::string lineMessage(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

}  // namespace

ScriptText ScriptText::ofString(std::string text) {
  ScriptText script;
  script.text_ = std::move(text);
  return script;
}

std::optional<ScriptText> ScriptText::open(const std::string& path) {
  ScriptText script;
  script.file_.reset(std::fopen(path.c_str(), "rb"));
  if (!script.file_) return std::nullopt;
  struct stat info {};
  if (::fstat(::fileno(script.file_.get()), &info) != 0 || S_ISDIR(info.st_mode))
    return std::nullopt;
  if (S_ISREG(info.st_mode)) return script;
  // A pipe or a device cannot be read twice: what a script may hold, and a byte more to tell a
  // longer one, is kept.
  std::vector<char> chunk(64 * 1024);
  while (script.text_.size() <= MaxScriptBytes) {
    const std::size_t want = std::min(chunk.size(), MaxScriptBytes + 1 - script.text_.size());
    const std::size_t got = std::fread(chunk.data(), 1, want, script.file_.get());
    if (got == 0) break;
    script.text_.append(chunk.data(), got);
  }
  if (std::ferror(script.file_.get())) return std::nullopt;
  script.file_.reset();
  return script;
}

std::size_t ScriptText::read(char* buffer, std::size_t size) {
  if (!file_) {
    const std::size_t got = std::min(size, text_.size() - offset_);
    std::memcpy(buffer, text_.data() + offset_, got);
    offset_ += got;
    return got;
  }
  const std::size_t got = std::fread(buffer, 1, size, file_.get());
  if (got == 0 && std::ferror(file_.get())) failed_ = true;
  return got;
}

bool ScriptText::rewind() {
  offset_ = 0;
  failed_ = false;
  if (!file_) return true;
  std::clearerr(file_.get());
  return std::fseek(file_.get(), 0, SEEK_SET) == 0;
}

// The second pass over a checked text: its lines read again one at a time, each parsed anew.
struct ScriptEvents::Reader {
  explicit Reader(ScriptText scriptText) : text(std::move(scriptText)), lines(text) {}

  ScriptText text;
  LineReader lines;
  LineParser parser;
  std::string line;
  LineEvents events;
  std::size_t nextInLine = 0;
  int lineNumber = 0;
};

ScriptEvents::ScriptEvents() = default;
ScriptEvents::~ScriptEvents() = default;
ScriptEvents::ScriptEvents(ScriptEvents&&) noexcept = default;
ScriptEvents& ScriptEvents::operator=(ScriptEvents&&) noexcept = default;

const ScriptEvent& ScriptEvents::operator[](std::size_t index) {
  if (index >= size_ || index + 1 < made_)
    throw std::out_of_range("script events are read in order, each once");
  if (index + 1 == made_) return current_;
  while (made_ <= index) advance();
  return current_;
}

void ScriptEvents::close() {
  reader_.reset();
}

void ScriptEvents::advance() {
  if (!reader_) throw std::logic_error("script events asked for after the script was closed");
  Reader& r = *reader_;
  constexpr const char* kChanged = " (the script changed while it ran)";
  while (r.nextInLine == r.events.size()) {
    if (!r.lines.next(&r.line)) {
      if (r.text.failed()) endProgram(kStatusBadScript, "script cannot be read");
      endProgram(kStatusBadScript, std::string("script ends early") + kChanged);
    }
    ++r.lineNumber;
    if (const auto& bad = r.lines.badByte())
      endProgram(kStatusBadScript, lineMessage(bad.line, notTextMessage(bad.byte) + kChanged));
    if (auto error = r.parser.parseLine(r.lineNumber, r.line, r.events))
      endProgram(kStatusBadScript, lineMessage(r.lineNumber, *error + kChanged));
    r.nextInLine = 0;
  }
  r.events.get(r.nextInLine++, current_);
  ++made_;
}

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

std::variant<Script, ScriptError> parseScript(ScriptText text) {
  // First pass: every line checked and its events counted; nothing is kept but the first fault.
  // A text too large or not text is refused whole, before any line counts.
  LineParser checker;
  std::size_t count = 0;
  {
    LineReader reader(text);
    LineEvents events;
    std::string line;
    std::optional<ScriptError> lineError;
    int lineNumber = 0;
    for (;;) {
      const bool checking = !lineError && !reader.badByte();
      if (!reader.next(checking ? &line : nullptr)) break;
      ++lineNumber;
      if (!checking || reader.badByte()) continue;
      if (auto error = checker.parseLine(lineNumber, line, events))
        lineError = ScriptError{lineNumber, *error};
      else
        count += events.size();
    }
    if (text.failed()) return ScriptError{0, "cannot be read"};
    if (reader.tooLarge()) return ScriptError{0, "larger than 16 MB"};
    if (const auto& bad = reader.badByte()) return ScriptError{bad.line, notTextMessage(bad.byte)};
    if (lineError) return *lineError;
  }
  // Second pass, as the events are asked for.
  if (!text.rewind()) return ScriptError{0, "cannot be read"};
  Script script;
  script.mouse = checker.mouse();
  script.events.reader_ = std::make_unique<ScriptEvents::Reader>(std::move(text));
  script.events.size_ = count;
  return script;
}

}  // namespace clayvane::headless
