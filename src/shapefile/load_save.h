// The FILE menu's Load and Save commands.
#pragma once

namespace clayvane {

void loadShape();
void saveShape();

}  // namespace clayvane
