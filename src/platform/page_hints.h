// What the program tells the page around it, for the page's own controls: whether its text
// field is open (a touch user then gets the device's keyboard), whether the 3D PREVIEW is shown
// (its rotation keys are offered), and whether the profile differs from the one last saved or
// loaded (leaving then asks first). Only the browser backend has a page; the window and the
// headless backend take no notice.
#pragma once

namespace clayvane {

void hintTextField(bool open);
void hintPreview(bool shown);
void hintProfileChanged(bool differs);

}  // namespace clayvane
