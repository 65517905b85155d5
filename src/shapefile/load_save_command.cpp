// The FILE menu's Load and Save commands: choosing the file, the questions, and the SAVING
// POTTERY DATA dialog; the disk work is done by the shape-file operations.
#include "platform/colours.h"
#include "shapefile/load_save.h"

#include <string>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "shape/shape_store.h"
#include "shapefile/shape_file_ops.h"
#include "ui/file_picker.h"
#include "ui/message_box.h"
#include "ui/panels.h"
#include "ui/text_field.h"

namespace clayvane {

namespace {

// Letters, digits and signs a base name may hold: no full stop, space, colon or backslash,
// so the name typed is always a bare base name.
constexpr std::string_view kFileNameCharacters =
    "abcdefghijklmnopqrstuvwxyz1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ(){}@#$%^&!-_~`'";

}  // namespace

void loadShape() {
  const std::string name = filePicker("*.POT", kArchiveAttribute);
  if (name.empty()) return;
  if (!confirmBox("Are you sure want to load " + name)) return;
  if (fileExists(name)) {
    readShapeFile(name);
  } else {
    messageBox("Fail to read " + name + " !");
  }
}

void saveShape() {
  bool repeat = true;
  drawPanel(112, 32, 522, 102, kBlue, 2);
  setcolor(kLightBlue);
  moveToCell(31, 7);
  outtext("SAVING POTTERY DATA");
  setcolor(kGreen);
  moveToCell(20, 10);
  outtext("Type file name to write             .POT");
  while (repeat) {
    const std::string typed = textField(47, 10, 8, kFileNameCharacters, shapeStore.currentFileName);
    if (typed.empty()) {
      repeat = false;
      continue;
    }
    const std::string name = upperCaseText(typed) + ".POT";
    if (fileExists(name)) {
      if (confirmBox("Overwrite the old " + name + " file")) {
        writeShapeFile(name);
        repeat = false;
      }
    } else {
      writeShapeFile(name);
      repeat = false;
    }
  }
}

}  // namespace clayvane
