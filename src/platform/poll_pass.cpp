// The poll loop's round, from the sites of its quiet device calls.
#include "platform/poll_pass.h"

namespace clayvane {

bool PollPass::quietCall(const CallSite& site) {
  if (complete_) return true;
  for (std::size_t i = 0; i < count_; ++i) {
    if (sites_[i] == site) return complete_ = true;
  }
  if (count_ == sites_.size()) return complete_ = true;
  sites_[count_++] = site;
  return false;
}

void PollPass::restart() {
  count_ = 0;
  complete_ = false;
}

}  // namespace clayvane
