// The Export WRL command: the export grid of the current profile written as a VRML world into
// currentFileName + ".WRL", asking before an existing file is replaced.
#include "vrml/export_command.h"

#include <string>

#include "geometry/revolution.h"
#include "platform/disk.h"
#include "shape/shape_store.h"
#include "shapefile/shape_file_ops.h"
#include "text/text_limit.h"
#include "ui/message_box.h"
#include "vrml/vrml_text.h"

namespace clayvane {

void exportWrl() {
  buildExportGrid();
  const std::string name = capText(shapeStore.currentFileName + ".WRL");
  if (!fileExists(name)) {
    writeVrmlFile(name);
    return;
  }
  if (confirmBox(capText("Overwrite the old " + name + " file")))
    writeVrmlFile(name);
  else
    messageBox("Proccess canceled !");
}

void writeVrmlFile(std::string_view name) {
  const std::string fileName = capText(name);
  TextFile file;
  rewriteText(file, fileName);
  writeVrmlLines(shapeStore.mesh, shapeStore.profile.count,
                 [&file](std::string_view line) { writeLine(file, line); });
  closeText(file);
  if (ioResult() != 0)
    messageBox(capText("Fail to write " + fileName + " !"));
  else
    messageBox(capText("Generating " + fileName + " succeed..."));
}

}  // namespace clayvane
