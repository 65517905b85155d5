// From a stored profile to the outlines of the solid's parts: in proportion, sized, smoothed
// when asked, in the file's precision, each a closed polygon in the (radius, height) half-plane
// that is checked to be simple, clear of the others and of points the file cannot tell apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "solid/solid.h"
#include "solid/outline.h"
#include "solid/outline_clearance.h"
#include "solid/sector_table.h"
#include "shape/shape_store.h"

namespace clayvane {

// What an outline needs besides the result, kept between builds.
struct OutlineWorkspace {
  std::vector<OutlinePoint> drawn;   // the profile's points in order, in file units
  std::vector<OutlinePoint> smooth;  // the smoothed chain
  std::vector<OutlinePoint> chain;   // the merged chain that is split into parts
  ClearanceWorkspace clearance;
};

// Builds the parts of profile for options, prepares sectors for the sectors it chooses and
// fills report; false, with the reason, for a profile that makes no closed solid (too few
// points, none off the axis, a point left of it, a flat part, an outline that crosses or
// touches itself, parts that overlap) or whose numbers the file cannot hold (coordinates out of
// range, features closer together than the stored numbers keep apart). The result is the same
// for a profile and the same profile drawn the other way round.
bool buildOutline(const Profile& profile, const SolidBuildOptions& options, SectorTable& sectors,
                  OutlineWorkspace& workspace, Outline& outline, SolidReport& report,
                  std::string& reason);

}  // namespace clayvane
