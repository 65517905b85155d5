// The modal message box (Ok!) and confirmation box (Yes / No). Each saves the screen under
// itself, runs its own pointer loop, shows the chosen button pressed, waits for the release
// and puts the screen back. Texts may name host files and folders, so they are shown as the
// screen font has their characters, one cell each.
#include "ui/message_box.h"

#include <string>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "text/text_limit.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace clayvane {

namespace {

constexpr int kBoxTop = 75;
constexpr int kBoxBottom = 125;
constexpr int kTextRow = 12;
constexpr int kRaised = 2;

// Button rows: the panel, the face captured inside it, and where the pressed face goes.
constexpr int kButtonTop = 106;
constexpr int kButtonBottom = 117;
constexpr int kFaceTop = 107;
constexpr int kFaceBottom = 115;
constexpr int kPressedTop = 108;

struct Button {
  int left;
  int right;
  int faceLeft;
  int faceRight;
};

constexpr Button kOk{300, 340, 301, 338};
constexpr Button kYes{256, 306, 257, 304};
constexpr Button kNo{332, 382, 333, 380};

// A screen text, one font code per cell, cut to the system's text length.
std::string cappedCells(std::string cells) {
  if (cells.size() > MaxTextLength) cells.resize(MaxTextLength);
  return cells;
}

// The working text, as font codes, has even length, so it stands exactly in the middle of the
// screen.
std::string evenText(std::string_view text) {
  std::string working = screenText(capText(text));
  if (working.size() % 2 != 0) working = cappedCells(" " + working);
  return working;
}

struct BoxSpan {
  int x1;
  int x2;
};

BoxSpan boxSpan(int length, int shortLength, BoxSpan shortBox) {
  if (length <= shortLength) return shortBox;
  const int x1 = (620 - 8 * length) / 2;
  return {x1, 641 - x1};
}

// Saves the screen under the box, then draws the box and its text.
ImageBlock openBox(BoxSpan box, const std::string& text) {
  ImageBlock under = allocateImage(imagesize(box.x1, kBoxTop, box.x2, kBoxBottom));
  getimage(box.x1, kBoxTop, box.x2, kBoxBottom, under);
  drawPanel(box.x1, kBoxTop, box.x2, kBoxBottom, kBlue, kRaised);
  moveToCell((80 - static_cast<int>(text.size())) / 2 + 1, kTextRow);
  outtext(text);
  return under;
}

void drawButton(const Button& b) {
  drawPanel(b.left, kButtonTop, b.right, kButtonBottom, kBlue, kRaised);
}

ImageBlock captureFace(const Button& b) {
  ImageBlock face = allocateImage(imagesize(b.faceLeft, kFaceTop, b.faceRight, kFaceBottom));
  getimage(b.faceLeft, kFaceTop, b.faceRight, kFaceBottom, face);
  return face;
}

// The strict click area: inside the button's frame, not on it.
bool pointerOn(const Button& b) {
  const PointerState& p = pointerState;
  return b.left < p.x && p.x < b.right && kButtonTop < p.y && p.y < kButtonBottom;
}

// The face moved one pixel right and down inside a sunken frame.
void pressButton(const Button& b, const ImageBlock& face) {
  putimage(b.faceLeft + 1, kPressedTop, face, CopyPut);
  drawSunkenFrame(b.left, kButtonTop, b.right, kButtonBottom);
}

}  // namespace

void messageBox(std::string_view text) {
  const std::string working = evenText(text);
  const int savedColour = getcolor();
  setcolor(kWhite);
  const BoxSpan box = boxSpan(static_cast<int>(working.size()), 6, {280, 360});
  ImageBlock under = openBox(box, working);
  drawButton(kOk);
  outtextxy(308, 108, "Ok!");
  ImageBlock face = captureFace(kOk);

  grabAndDrawCursor();
  bool running = true;
  while (running) {
    const InputCode code = pollPointer();
    if (code == InputCode::Ok) running = false;
    if (code == InputCode::Select && pointerOn(kOk)) running = false;
  }
  eraseCursor();
  pressButton(kOk, face);
  waitInputRelease();

  putimage(box.x1, kBoxTop, under, CopyPut);
  under = ImageBlock{};
  face = ImageBlock{};
  setcolor(savedColour);
}

bool confirmBox(std::string_view question) {
  const std::string working = cappedCells(evenText(question) + " ?");
  const int savedColour = getcolor();
  setcolor(kWhite);
  const BoxSpan box = boxSpan(static_cast<int>(working.size()), 14, {250, 390});
  ImageBlock under = openBox(box, working);
  drawButton(kYes);
  drawButton(kNo);
  outtextxy(270, 108, "Yes       No");
  ImageBlock yesFace = captureFace(kYes);
  ImageBlock noFace = captureFace(kNo);

  grabAndDrawCursor();
  bool running = true;
  bool answer = false;
  while (running) {
    const InputCode code = pollPointer();
    if (code == InputCode::Yes) {
      answer = true;
      running = false;
    } else if (code == InputCode::No) {
      answer = false;
      running = false;
    } else if (code == InputCode::Select) {
      if (pointerOn(kYes)) {
        answer = true;
        running = false;
      } else if (pointerOn(kNo)) {
        answer = false;
        running = false;
      }
    }
  }
  eraseCursor();
  if (answer)
    pressButton(kYes, yesFace);
  else
    pressButton(kNo, noFace);
  waitInputRelease();

  putimage(box.x1, kBoxTop, under, CopyPut);
  under = ImageBlock{};
  yesFace = ImageBlock{};
  noFace = ImageBlock{};
  setcolor(savedColour);
  return answer;
}

}  // namespace clayvane
