// How a solid would print, read off its outline: the flat foot it stands on, its narrowest
// neck and its steepest overhang.
#pragma once

#include <span>

#include "solid/solid.h"
#include "solid/outline.h"

namespace clayvane {

// Fills the foot, neck and overhang of report from outline and from chain, the whole merged
// chain of points in reading order (parts joined at their shared points); unit is millimetres
// per outline unit.
void describeOutline(const Outline& outline, std::span<const OutlinePoint> chain, double unit,
                     SolidReport& report);

}  // namespace clayvane
