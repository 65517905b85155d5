// Page screenshots: a 16-colour indexed PNG with the default palette that reads back to the
// page's colours, and a failed write that leaves nothing behind.
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics_fixture.h"
#include "support/files.h"
#include "support/headless_support.h"

namespace clayvane::test {
namespace {

class PagePngTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = temp_.path();
  }
  test::TempDirectory temp_{test::TempDirectory::Enter::No};
  std::filesystem::path dir_;
};

TEST_F(PagePngTest, PageIsWrittenAsA16ColourIndexedPicture) {
  setactivepage(1);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, (x / 7 + y / 5) % 16);
  }
  const std::string path = (dir_ / "page.png").string();
  ASSERT_TRUE(headless::writePagePng(1, path));

  // The file's own colour map: 16 entries.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  EXPECT_EQ(image.colormap_entries, 16u);
  png_image_free(&image);

  // Every pixel reads back as the colour it was drawn in.
  const auto page = readPngPage(path);
  ASSERT_TRUE(page.has_value()) << "a 640 x 350 picture of the sixteen screen colours";
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ((*page)[static_cast<std::size_t>(y * kScreenWidth + x)], (x / 7 + y / 5) % 16)
          << x << "," << y;
  }

  // Four bits a pixel: the file's IHDR says bit depth 4, colour type 3 (palette).
  std::ifstream file(path, std::ios::binary);
  std::array<char, 26> head{};
  file.read(head.data(), head.size());
  EXPECT_EQ(head[24], 4);
  EXPECT_EQ(head[25], 3);
}

TEST_F(PagePngTest, UnwritablePlaceOrBadPageFailsWithoutAFile) {
  const std::filesystem::path blocker = dir_ / "file";
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(headless::writePagePng(0, (blocker / "page.png").string()));
  EXPECT_FALSE(headless::writePagePng(2, (dir_ / "bad.png").string()));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.png"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace clayvane::test
