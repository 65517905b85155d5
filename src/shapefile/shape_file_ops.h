// Shape files on the disk services, with their failure messages.
#pragma once

#include <string_view>

namespace clayvane {

bool fileExists(std::string_view name);
void readShapeFile(std::string_view name);
void writeShapeFile(std::string_view name);

}  // namespace clayvane
