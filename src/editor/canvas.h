// The editor canvas: axis line, dotted grid, help texts and the profile.
#pragma once

namespace clayvane {

void drawEditorGrid();
// Mode 1: the editor's view (editing form, texts); any other value: the menu background.
void drawShapeView(int mode);

// The column a stored x of 0 stands on: half the screen width, rounded (320).
int axisColumn();

}  // namespace clayvane
