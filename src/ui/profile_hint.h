// Whether the profile differs from the one last saved or loaded, told to the page through the
// platform's hint each time the answer changes: the profile as it stands after a Save, a Load,
// New or the start counts as saved, and every edit compares it with that one.
#pragma once

namespace clayvane {

// The profile as it is now counts as saved.
void profileSaved();
// After an edit: compares the profile with the saved one. xOffset is what the editor has added
// to every x while it runs (its editing form); 0 for a profile in stored form.
void profileEdited(double xOffset);

}  // namespace clayvane
