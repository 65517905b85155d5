// Helpers for the graphics surface tests: a fixture that starts graphics mode afresh and
// dumps both pages as PNGs when a test fails, and small pixel-set helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"

namespace clayvane::test {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel of the active page that is not colour 0, as (x, y).
inline PixelSet litPixels(int page) {
  PixelSet lit;
  const Page& pixels = pageData(page);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != 0)
      lit.emplace(static_cast<int>(i % kScreenWidth), static_cast<int>(i / kScreenWidth));
  }
  return lit;
}

// Whether exactly the given pixels of the page are not colour 0 (cheaper than litPixels).
inline bool exactlyLit(int page, const PixelSet& expected) {
  const Page& pixels = pageData(page);
  const auto lit =
      std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t c) { return c != 0; });
  if (static_cast<std::size_t>(lit) != expected.size()) return false;
  return std::all_of(expected.begin(), expected.end(),
                     [&](const auto& p) { return pagePixel(page, p.first, p.second) != 0; });
}

inline std::string describe(const PixelSet& pixels) {
  std::string text;
  for (const auto& [x, y] : pixels) text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return text;
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGraphics();
    initgraph(kVgaDriver, kVgaMedMode, "");
  }
  void TearDown() override {
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      for (int page = 0; page < kPageCount; ++page) {
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        headless::writePagePng(page, std::string(CLAYVANE_TEST_DUMPS) + "/" + name + ".page" +
                                         std::to_string(page) + ".png");
      }
    }
    closegraph();
    resetGraphics();
  }
};

}  // namespace clayvane::test
