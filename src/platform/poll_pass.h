// The round of a screen's poll loop, told by the call sites of its device calls: the loop has
// gone round once a call site comes again with nothing new found and no host input taken in
// between. Only then does a screen wait for input: a screen polls several devices in turn, and
// the one that finds new input (a key in the buffer, a press) must have come round first.
#pragma once

#include <array>
#include <cstddef>

#include "platform/call_site.h"

namespace clayvane {

class PollPass {
 public:
  // Distinct call sites one pass may hold before it counts as gone round.
  static constexpr std::size_t kMaxSites = 32;

  // Records a quiet call; true once the loop has gone round.
  bool quietCall(const CallSite& site);
  // Something new was found or host input came: a new pass begins.
  void restart();
  bool complete() const { return complete_; }

 private:
  std::array<CallSite, kMaxSites> sites_{};
  std::size_t count_ = 0;
  bool complete_ = false;
};

}  // namespace clayvane
