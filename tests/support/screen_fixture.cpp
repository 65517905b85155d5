// Screen-test helpers: the start-up set-up under a headless script, pixel and page checks,
// page dumps of failed tests and a temporary working directory per test.
#include "screen_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/font8x8.h"
#include "platform/input_feed.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "support/headless_support.h"
#include "ui/graphics_startup.h"
#include "ui/pointer.h"

namespace clayvane::test {

// initgraph comes first because getmaxx and getmaxy, which bound the mouse range below, depend on
// the graphics mode it sets.
void setUpScreen(const ScreenRun& run) {
  initgraph(kVgaDriver, kVgaMedMode, "");
  buildCursorSprites();
  if (run.input == Input::Mouse) {
    feedMousePosition(run.pointer.x, run.pointer.y);
    pointerState.mousePresent = detectMouse() != 0;
    setMouseRange(0, 0, getmaxx(), getmaxy());
  } else {
    pointerState.mousePresent = false;
    setTypematic(0, 0);
  }
  // Set for both inputs: the keyboard pointer has no host mouse to take its starting point from.
  pointerState.x = run.pointer.x;
  pointerState.y = run.pointer.y;
}

headless::RunOutcome runScreen(const ScreenRun& run, std::string_view script,
                               const std::function<void()>& screen) {
  // The mode line goes ahead of the caller's script, so a test's own lines run with the mouse
  // already switched on or off.
  std::string full = run.input == Input::Mouse ? "mouse on\n" : "mouse off\n";
  full += script;
  return runTestScript(full, [&] {
    setUpScreen(run);
    screen();
    return 0;
  });
}

std::string scriptOf(std::initializer_list<std::string_view> lines) {
  return scriptLines(lines);
}

int pixel(int x, int y, int page) {
  return pagePixel(page, x, y);
}

::testing::AssertionResult rectIs(int x1, int y1, int x2, int y2, int colour, int page) {
  // Both corners are inclusive, so (0, 0)-(7, 7) covers 64 pixels. A rectangle with x2 < x1 or y2
  // < y1 has no pixels and succeeds.
  int wrong = 0;
  std::ostringstream first;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int actual = pagePixel(page, x, y);
      if (actual != colour) {
        if (wrong == 0) first << "(" << x << ", " << y << ") is " << actual;
        ++wrong;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rectangle (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ") should be colour "
         << colour << ": " << wrong << " pixels differ, first " << first.str();
}

int countColour(int x1, int y1, int x2, int y2, int colour, int page) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (pagePixel(page, x, y) == colour) ++count;
  return count;
}

::testing::AssertionResult textIs(int x, int y, std::string_view text, int colour, int background,
                                  int page) {
  // Works on bytes, not UTF-8 characters: each byte is a font code filling one cell, so callers
  // pass "\x82" for an accented e. The first wrong pixel ends the check, and an empty text
  // succeeds.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps codes from 128 up from turning negative where char is signed.
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(text[i]));
    const int cellX = x + static_cast<int>(i) * 8;
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        // The highest bit is the leftmost pixel: bit 0 tests 0x80, bit 7 tests 0x01.
        const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0;
        const int expected = set ? colour : background;
        const int actual = pagePixel(page, cellX + bit, y + row);
        if (actual != expected)
          return ::testing::AssertionFailure()
                 << "text \"" << text << "\" at (" << x << ", " << y << "): character " << i
                 << " ('" << text[i] << "') pixel (" << cellX + bit << ", " << y + row << ") is "
                 << actual << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

namespace {

// The text of a box as it shows it: an odd length gets a leading space.
std::string boxText(std::string_view text) {
  std::string working(text);
  if (working.size() % 2 != 0) working.insert(0, " ");
  return working;
}

::testing::AssertionResult boxTextShown(const std::string& working, int page) {
  // Half of an 8-pixel cell per character centres the text on x = 320. The even length keeps x a
  // multiple of 8: "Saved" is padded to 6 characters and starts at 296. Beyond 80 characters x is
  // negative, so a test of such a text has to compare the visible part through textIs itself.
  const int x = 320 - 4 * static_cast<int>(working.size());
  return textIs(x, 88, working, 15, 1, page);
}

}  // namespace

::testing::AssertionResult messageShown(std::string_view text, int page) {
  return boxTextShown(boxText(text), page);
}

::testing::AssertionResult questionShown(std::string_view question, int page) {
  // The suffix is added after the padding; being two characters long, it leaves the length even.
  return boxTextShown(boxText(question) + " ?", page);
}

Page snapshot(int page) {
  return pageData(page);
}

::testing::AssertionResult pagesEqual(const Page& expected, const Page& actual) {
  int wrong = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      if (wrong == 0) first = i;
      ++wrong;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  // Pages are stored row by row, so index kScreenWidth + 5 is the pixel (5, 1).
  const int x = static_cast<int>(first % kScreenWidth);
  const int y = static_cast<int>(first / kScreenWidth);
  return ::testing::AssertionFailure()
         << wrong << " pixels differ, first at (" << x << ", " << y << "): expected "
         << int{expected[first]} << ", got " << int{actual[first]};
}

void dumpPagesOnFailure() {
  if (!::testing::Test::HasFailure()) return;
  dumpPageOnFailure(0);
  // Page 1, the preview's hidden page, beside it.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return;
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain slashes, which would otherwise be read as directories in
  // the file name.
  for (char& c : name)
    if (c == '/') c = '_';
  const auto path = std::filesystem::path(CLAYVANE_TEST_DUMPS) / (name + ".page1.png");
  if (headless::writePagePng(1, path.string()))
    std::cerr << "page 1 written to " << path.string() << "\n";
}

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
  // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the real
  // name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "clayvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory";
    // Equal paths tell the destructor that no directory was made; otherwise it would delete the
    // one the tests were started from.
    path_ = previous_;
    return;
  }
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  // The error code overloads report failures without throwing, which a destructor must not do.
  std::error_code ignored;
  // Step out before deleting, so the process is not left in a directory that no longer exists.
  std::filesystem::current_path(previous_, ignored);
  if (path_ != previous_) std::filesystem::remove_all(path_, ignored);
}

// The length comes from the view, so zero bytes inside the data are written too. A failed ASSERT
// leaves only this helper; the calling test runs on.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A file that cannot be opened reads as an empty string, with no failure reported here.
std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only writing to the file is barred; deleting it depends on its directory's permissions, so the
// temporary directory can still be removed.
void makeReadOnly(const std::filesystem::path& path) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0) << "cannot make " << path << " read-only";
}

Profile fixtureProfile(std::string_view name) {
  const std::string bytes =
      readFileBytes(std::filesystem::path(CLAYVANE_FIXTURES) / "real48" / name);
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  const ShapeDecodeResult decoded = decodeShapeFile(data);
  // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed decode
  // the caller still receives whatever profile the result holds.
  EXPECT_TRUE(decoded.ok) << name << ": " << decoded.error;
  return decoded.profile;
}

// A derived fixture that overrides SetUp must call this one first, or its tests start with the
// store and pointer left by earlier code.
void ScreenTest::SetUp() {
  shapeStore = ShapeStore{};
  pointerState = PointerState{};
}

void ScreenTest::TearDown() {
  dumpPagesOnFailure();
  shapeStore = ShapeStore{};
  pointerState = PointerState{};
}

}  // namespace clayvane::test
