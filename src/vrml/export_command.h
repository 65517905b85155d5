// The FILE menu's Export WRL command.
#pragma once

#include <string_view>

namespace clayvane {

void exportWrl();
void writeVrmlFile(std::string_view name);

}  // namespace clayvane
