// The calls into the page's input script (web_page_calls.js) made by the input half of the
// browser backend.
#pragma once

extern "C" {
// 1 when the page's queue holds events the program has not taken yet.
int clayvane_js_events_waiting();
// A hint for the page: kind 0 the text field, 1 the 3D PREVIEW, 2 the profile; value 0 or 1.
void clayvane_js_hint(int kind, int value);
}
