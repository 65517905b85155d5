// Start-up, the MAIN MENU and FILE menu with their guards, and shutdown.
#include "app/main_program.h"

#include "app/about_screen.h"
#include "editor/canvas.h"
#include "editor/shape_editor.h"
#include "platform/disk.h"
#include "platform/graphics.h"
#include "preview/preview.h"
#include "shape/shape_store.h"
#include "shapefile/load_save.h"
#include "ui/directory_dialog.h"
#include "ui/graphics_startup.h"
#include "ui/menu_panel.h"
#include "ui/message_box.h"
#include "ui/pointer.h"
#include "ui/profile_hint.h"
#include "vrml/export_command.h"

namespace clayvane {

namespace {

// Runs the program from graphics start-up through the main menu loop to shutdown. mainProgram
// prepares the screen, an empty shape and the current directory, then shows the main menu while
// shapeStore.running holds; fileMenu is a nested loop that ends on kBack. Both work on the shared
// shapeStore, and quitting only clears its flag, so control unwinds through both loops before
// graphics stop.
constexpr std::string_view kMainMenuItems = "FILE      2D SHAPER 3D PREVIEW";
enum MainChoice : std::uint8_t { kMainFile = 1, kMainShaper, kMainPreview };
// Labels stand in cells of ten characters with no separator, so "Export WRL" fills its cell and
// runs into "Directory ". A new label must be padded to ten.
constexpr std::string_view kFileMenuItems =
    "About     New       Load      Save      Export WRLDirectory Quit      ";

// The values count the cells of kFileMenuItems from 1, so the order here must match the order of
// the labels.
enum FileChoice : std::uint8_t {
  kBack = 0,
  kAbout,
  kNew,
  kLoad,
  kSave,
  kExport,
  kDirectory,
  kQuit
};

}  // namespace

void fileMenu() {
  const std::string_view title =
      pointerState.mousePresent ? "RightClick=Main Menu" : "Esc=       Main Menu";
  std::uint8_t choice = kBack;
  do {
    drawShapeView(0);
    choice = menuPanel(3, 7, kFileMenuItems, true, false, title);
    // Read again on each pass, since New and Load can change the count that guards Save and
    // Export.
    const int vertices = shapeStore.profile.count;
    switch (choice) {
      case kAbout:
        aboutScreen();
        break;
      case kNew:
        if (confirmBox("Are you sure want to start over")) {
          clearShape();
          profileSaved();
        }
        break;
      case kLoad:
        loadShape();
        break;
      case kSave:
        if (vertices >= 1) {
          saveShape();
        } else {
          messageBox("There is no object to save !");
        }
        break;
      case kExport:
        if (vertices >= 2) {
          exportWrl();
        } else {
          messageBox("At least it is required 2 vertexes to generate VRML file !");
        }
        break;
      case kDirectory:
        changeDirectoryDialog(shapeStore.currentDirectory);
        break;
      case kQuit:
        if (confirmBox("Are you sure want to quit")) {
          // Ends this loop too, so a confirmed quit goes straight to the running test in
          // mainProgram; a declined one leaves kQuit and the menu returns.
          choice = kBack;
          shapeStore.running = false;
        }
        break;
      default:
        break;
    }
  } while (choice != kBack);
}

int mainProgram() {
  setCtrlBreakCheck(false);
  startGraphics(kVgaMedMode);
  setvisualpage(0);
  setactivepage(0);
  aboutScreen();
  clearShape();
  profileSaved();
  drawShapeView(0);
  shapeStore.currentDirectory = getDir(0);
  // A failed directory query does not stop the start-up; the name is just left empty.
  if (ioResult() != 0) shapeStore.currentDirectory.clear();
  shapeStore.currentFileName = "NONAME";
  shapeStore.running = true;

  while (shapeStore.running) {
    drawShapeView(0);
    shapeStore.lastMainMenuChoice = menuPanel(3, 3, kMainMenuItems, false, false, "MAIN MENU");
    switch (shapeStore.lastMainMenuChoice) {
      case kMainFile:
        fileMenu();
        break;
      case kMainShaper:
        shapeEditor();
        break;
      case kMainPreview:
        if (shapeStore.profile.count >= 2) {
          preview3D();
        } else {
          messageBox("At least it is required 2 vertexes shape to view 3D !");
        }
        break;
      default:
        break;
    }
  }
  stopGraphics();
  return 0;
}

}  // namespace clayvane
