// The CHANGE DRIVE/DIRECTORY dialog.
#pragma once

#include <string>

namespace clayvane {

void changeDirectoryDialog(std::string& currentDirectory);

}  // namespace clayvane
