// The saved profile, kept to compare every edit with, and the hint that tells the page.
#include "ui/profile_hint.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "platform/page_hints.h"
#include "shape/shape_store.h"

namespace clayvane {
namespace {

// The editor's shift into editing form and back may leave a stray last bit.
constexpr double kSameCoordinate = 1e-9;

Profile savedProfile;
std::optional<bool> toldDiffers;

void tell(bool differs) {
  if (toldDiffers == differs) return;
  toldDiffers = differs;
  hintProfileChanged(differs);
}

bool differsFromSaved(const Profile& profile, double xOffset) {
  if (profile.count != savedProfile.count) return true;
  for (std::size_t i = 0; i < static_cast<std::size_t>(profile.count); ++i) {
    const ProfileVertex& now = profile.vertices[i];
    const ProfileVertex& saved = savedProfile.vertices[i];
    if (std::fabs(now.x - xOffset - saved.x) > kSameCoordinate ||
        std::fabs(now.y - saved.y) > kSameCoordinate)
      return true;
  }
  return false;
}

}  // namespace

void profileSaved() {
  savedProfile = shapeStore.profile;
  tell(false);
}

void profileEdited(double xOffset) {
  tell(differsFromSaved(shapeStore.profile, xOffset));
}

}  // namespace clayvane
