// The single-line entry field: filtered characters up to a width, the first keystroke
// replacing the initial text, Enter to accept and Esc or the right button to cancel. The text
// may hold a host name: its width, cap and Backspace count characters, and it is shown as the
// screen font has it, while its bytes are returned as they were.
#include "ui/text_field.h"
#include "platform/colours.h"

#include <cstdint>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/page_hints.h"
#include "platform/screen_text.h"
#include "text/ascii.h"
#include "text/text_limit.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBackspace = 8;

// Space to tilde without the apostrophe, slash, square brackets, backslash and braces.
std::string defaultAllowedSet() {
  std::string set;
  for (int c = 32; c <= 126; ++c) {
    if (c == '\'' || c == '/' || c == '[' || c == ']' || c == '\\' || c == '{' || c == '}')
      continue;
    set.push_back(static_cast<char>(c));
  }
  return set;
}

struct FieldGeometry {
  int column, row, x0, x1, y0, y1;
};

void redrawText(const FieldGeometry& g, const std::string& text) {
  drawPanel(g.x0, g.y0, g.x1, g.y1, kBlack, 0);
  moveToCell(g.column, g.row);
  outtext(screenText(text));
}

// Waits for a key code; a left button alone stands for Enter and a right button alone for Esc,
// overriding a key read in the same pass. Extended keys (0, then a scan code) are dropped
// whole, so an arrow key never types the letter of its scan code.
std::uint8_t waitForCode() {
  std::uint8_t code = 0;
  while (code == 0) {
    if (keyPressed()) {
      const std::uint8_t key = readKey();
      if (key == 0) {
        readKey();
      } else {
        code = key;
      }
    }
    if (pointerState.mousePresent) {
      if (mouseButtons() == 1) {
        code = kEnter;
      } else if (mouseButtons() == 2) {
        code = kEscape;
      }
    }
  }
  return code;
}

// Tells the page that the field is open for as long as it is, however it ends.
class OpenFieldHint {
 public:
  OpenFieldHint() { hintTextField(true); }
  ~OpenFieldHint() { hintTextField(false); }
  OpenFieldHint(const OpenFieldHint&) = delete;
  OpenFieldHint& operator=(const OpenFieldHint&) = delete;
};

}  // namespace

std::string upperCaseText(std::string_view text) {
  return asciiUpperCased(text);
}

std::string textField(int column, int row, int width, std::string_view allowed,
                      std::string_view initial) {
  // First of all, while the tap that opened the field may still be running in the page.
  const OpenFieldHint openHint;
  flushKeyboard();
  setTypematic(10, 1);
  const int savedColour = getcolor();
  setcolor(kWhite);

  std::string text = capText(initial);
  bool firstKeystroke = true;
  bool editing = true;
  const std::string allowedSet = allowed.empty() ? defaultAllowedSet() : std::string(allowed);

  const FieldGeometry g{column,        row,    (column - 1) * 8, (column + width - 1) * 8,
                        (row - 1) * 8, row * 8};
  drawPanel(g.x0, g.y0 - 1, g.x1, g.y1, kBlack, 0);
  drawSunkenFrame(g.x0 - 2, g.y0 - 2, g.x1 + 1, g.y1 + 1);
  moveToCell(column, row);
  outtext(screenText(text));

  const auto length = [&text] { return static_cast<int>(characterCount(text)); };
  while (editing) {
    if (length() < width) {
      moveToCell(column + length(), row);
      outtext("_");
    }
    const std::uint8_t code = waitForCode();
    if (code == kEnter && !text.empty()) {
      editing = false;
    } else if (code == kEscape) {
      text.clear();
      editing = false;
    } else if (code == kBackspace && !text.empty()) {
      text.erase(lastCharacterStart(text));
      redrawText(g, text);
      firstKeystroke = false;
    } else if (allowedSet.find(static_cast<char>(code)) != std::string::npos &&
               (length() < width || firstKeystroke)) {
      if (firstKeystroke) text.clear();
      if (characterCount(text) < MaxTextLength) text.push_back(static_cast<char>(code));
      redrawText(g, text);
      firstKeystroke = false;
    }
  }

  waitInputRelease();
  setcolor(savedColour);
  setTypematic(0, 0);
  return text;
}

}  // namespace clayvane
