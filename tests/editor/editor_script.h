// Builds the input of an editor run for either device: selects at screen positions (a click,
// or the keyboard pointer walked there and Enter), menu items, back and Ok!.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/graphics.h"
#include "screen_fixture.h"

namespace clayvane::test {

class EditorScript {
 public:
  EditorScript(Input input, Point start) : input_(input), at_(start) {}

  // A select at (x, y). The keyboard pointer walks there in steps of 10, then of 1.
  EditorScript& select(int x, int y) {
    if (input_ == Input::Mouse) {
      line("click " + std::to_string(x) + " " + std::to_string(y));
      at_ = {x, y};
      return *this;
    }
    walkTo(x, y);
    line("key enter");
    return *this;
  }
  // Item i (1-based) of a menu whose first row is 3.
  EditorScript& chooseItem(int item) { return select(50, 20 + 8 * (item - 1)); }
  // With a mouse the button stays down a while, as a hand holds it.
  EditorScript& back() {
    line(input_ == Input::Mouse ? "press right\nwait 100\nrelease" : "key esc");
    return *this;
  }
  EditorScript& ok() {
    if (input_ == Input::Mouse)
      line("click 320 110");
    else
      line("key o");
    return *this;
  }
  // Moves only (the keyboard pointer; with a mouse a plain move).
  EditorScript& moveTo(int x, int y) {
    if (input_ == Input::Mouse) {
      line("move " + std::to_string(x) + " " + std::to_string(y));
      at_ = {x, y};
    } else {
      walkTo(x, y);
    }
    return *this;
  }
  EditorScript& raw(const std::string& text) {
    line(text);
    return *this;
  }
  const std::string& text() const { return text_; }
  Input input() const { return input_; }

 private:
  void line(const std::string& l) { text_ += l + "\n"; }
  void walkTo(int x, int y) {
    while (std::abs(x - at_.x) >= 10) step(x > at_.x ? "6" : "4", x > at_.x ? 10 : -10, 0);
    while (x != at_.x) step(x > at_.x ? "right" : "left", x > at_.x ? 1 : -1, 0);
    while (std::abs(y - at_.y) >= 10) step(y > at_.y ? "2" : "8", 0, y > at_.y ? 10 : -10);
    while (y != at_.y) step(y > at_.y ? "down" : "up", 0, y > at_.y ? 1 : -1);
  }
  void step(const char* key, int dx, int dy) {
    line(std::string("key ") + key);
    at_.x += dx;
    at_.y += dy;
  }

  Input input_;
  Point at_;
  std::string text_;
};

}  // namespace clayvane::test
