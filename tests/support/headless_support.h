// Helpers for tests on the headless backend: a page dump when the current test has failed,
// a script built from lines, and a PNG shot read back as colour numbers.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/headless/headless.h"

namespace clayvane::test {

// Writes the page to CLAYVANE_TEST_DUMPS/<suite>.<test>.png when the current test has failed.
void dumpPageOnFailure(int page);

// The lines joined with line ends, as a script file holds them.
std::string scriptLines(std::initializer_list<std::string_view> lines);

// The test runner's wait mode: with CLAYVANE_TEST_REPLAY_WAITS=MS in the environment, a
// "wait MS" line follows every command of the script but the last (scripts that hold a key
// are left as they are, their timing is their subject); otherwise the script unchanged. A
// script must give the same shots, files and status either way.
std::string inReplayMode(std::string_view script);

// headless::runScript on the script in the runner's mode.
headless::RunOutcome runTestScript(std::string_view script, const std::function<int()>& program);

// A 640 x 350 PNG read back as colour numbers of the default palette; nothing when the file
// cannot be read, has another size, or holds a colour outside the palette.
std::optional<Page> readPngPage(const std::string& path);

}  // namespace clayvane::test
