// Entering and leaving graphics mode, the cursor images, and the mouse-or-keyboard choice.
#pragma once

namespace clayvane {

void startGraphics(int mode);
void stopGraphics();
void buildCursorSprites();

}  // namespace clayvane
