// Modal message box (Ok!) and confirmation box (Yes / No); both put the screen back.
#pragma once

#include <string_view>

namespace clayvane {

void messageBox(std::string_view text);
bool confirmBox(std::string_view question);  // the question is shown followed by " ?"

}  // namespace clayvane
