// The CHANGE DRIVE/DIRECTORY dialog: a 40-character field holding the current directory; the
// screen under the panel is saved and put back.
#include "ui/directory_dialog.h"
#include "platform/colours.h"

#include "platform/disk.h"
#include "platform/graphics.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/pointer.h"
#include "ui/text_field.h"

namespace clayvane {

namespace {

// Letters, digits, the drive colon, the backslash and signs; no space and no dot.
constexpr std::string_view kDirectoryCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:\\(){}#$%^&!-_~@`'";

constexpr int kLeft = 112;
constexpr int kTop = 32;
constexpr int kRight = 522;
constexpr int kBottom = 102;

}  // namespace

void changeDirectoryDialog(std::string& currentDirectory) {
  ImageBlock saved = allocateImage(imagesize(kLeft, kTop, kRight, kBottom));
  getimage(kLeft, kTop, kRight, kBottom, saved);
  bool repeat = true;
  while (repeat) {
    drawPanel(kLeft, kTop, kRight, kBottom, kBlue, 2);
    setcolor(kLightBlue);
    centerText(7, "CHANGE DRIVE/DIRECTORY");
    setcolor(kGreen);
    const std::string entered =
        upperCaseText(textField(20, 10, 40, kDirectoryCharacters, currentDirectory));
    putimage(kLeft, kTop, saved, CopyPut);
    if (entered.empty()) {
      repeat = false;
      continue;
    }
    chDir(entered);
    if (ioResult() == 0) {
      repeat = false;
      currentDirectory = entered;
      waitInputRelease();
    } else {
      messageBox("Failed to change into " + entered + " !");
      chDir(currentDirectory);
      // The outcome of changing back is not reported, but it must not linger in the indicator:
      // it would make the next, successful change look like a failure.
      ioResult();
    }
  }
  putimage(kLeft, kTop, saved, CopyPut);
}

}  // namespace clayvane
