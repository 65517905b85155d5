// Where a device service was called from: the caller's file and line, taken by default
// arguments. The headless backend tells a screen's poll loop by these: the loop has gone
// round once when a call site repeats.
#pragma once

namespace clayvane {

struct CallSite {
  const char* file = "";
  int line = 0;

  static constexpr CallSite here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return {file, line};
  }
  friend constexpr bool operator==(const CallSite& a, const CallSite& b) {
    return a.line == b.line && a.file == b.file;
  }
};

}  // namespace clayvane
