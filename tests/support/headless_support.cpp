// Headless test helpers: page dumps of failed tests, scripts from lines, shots read back.
#include "support/headless_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/headless/headless.h"

namespace clayvane::test {

// Helps tests drive the headless backend and look at what it drew. Scripts are joined from lines,
// passed through inReplayMode and run; shots come back through readPngPage as colour numbers. The
// page dump does nothing outside a test or while the test has no failure, so it can be called
// unconditionally at a test's end.
void dumpPageOnFailure(int page) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr || !::testing::Test::HasFailure()) return;
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain slashes, which would be taken for directories: A/B.C/0
  // becomes A_B.C_0.
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dumps = CLAYVANE_TEST_DUMPS;
  std::error_code ignored;
  std::filesystem::create_directories(dumps, ignored);
  const auto path = dumps / (name + ".png");
  if (headless::writePagePng(page, path.string()))
    std::cerr << "page " << page << " written to " << path.string() << "\n";
}

std::string scriptLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string inReplayMode(std::string_view script) {
  const char* waits = std::getenv("CLAYVANE_TEST_REPLAY_WAITS");
  if (waits == nullptr || *waits == '\0') return std::string(script);
  std::vector<std::string_view> lines;
  std::size_t lastCommand = std::string_view::npos;
  for (std::size_t start = 0; start < script.size();) {
    // Without a final line end find gives npos, and min turns that into the script's end, so the
    // last line is kept.
    const std::size_t end = std::min(script.find('\n', start), script.size());
    std::string_view line = script.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    const bool command = first != std::string_view::npos && line[first] != '#';
    if (command && line.substr(first).starts_with("hold ")) return std::string(script);
    // A closing release is slack for a button the program may not read: no wait goes after
    // the last command before it, which would be input left over.
    if (command && !line.substr(first).starts_with("release")) lastCommand = lines.size();
    lines.push_back(line);
    start = end + 1;
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text.append(lines[i]).push_back('\n');
    const std::size_t first = lines[i].find_first_not_of(" \t");
    const bool command = first != std::string_view::npos && lines[i][first] != '#';
    if (command && (lastCommand == std::string_view::npos || i < lastCommand))
      text.append("wait ").append(waits).push_back('\n');
  }
  return text;
}

headless::RunOutcome runTestScript(std::string_view script, const std::function<int()>& program) {
  return headless::runScript(inReplayMode(script), program);
}

std::optional<Page> readPngPage(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The read has begun but will not be finished, so the image must be freed here;
  // png_image_finish_read frees it by itself.
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Asks libpng for three bytes a pixel, whatever the file's own format.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;

  Page page{};
  for (std::size_t i = 0; i < page.size(); ++i) {
    const png_byte* p = &rgb[i * 3];
    bool found = false;
    // The first matching entry wins, so a colour listed twice would give the lower number.
    for (std::size_t c = 0; c < kScreenColours.size() && !found; ++c) {
      if (kScreenColours[c] == std::array<int, 3>{p[0], p[1], p[2]}) {
        page[i] = static_cast<std::uint8_t>(c);
        found = true;
      }
    }
    if (!found) return std::nullopt;
  }
  return page;
}

}  // namespace clayvane::test
