// The About panel.
#pragma once

namespace clayvane {

void aboutScreen();

}  // namespace clayvane
