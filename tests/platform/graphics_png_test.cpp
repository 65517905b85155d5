// Page screenshots: a 16-colour indexed PNG with the default palette that reads back to the
// page's colours, and a failed write that leaves nothing behind.
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics_fixture.h"

namespace clayvane::test {
namespace {

class PagePngTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "clayvane-png-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    GraphicsTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(PagePngTest, PageIsWrittenAsA16ColourIndexedPicture) {
  setactivepage(1);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, (x / 7 + y / 5) % 16);
  }
  const std::string path = (dir_ / "page.png").string();
  ASSERT_TRUE(headless::writePagePng(1, path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  EXPECT_EQ(image.colormap_entries, 16u);
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Rgb want = defaultPalette()[static_cast<std::size_t>(pagePixel(1, x, y))];
      const std::size_t at = static_cast<std::size_t>(y * kScreenWidth + x) * 3;
      ASSERT_EQ((std::array<int, 3>{rgb[at], rgb[at + 1], rgb[at + 2]}),
                (std::array<int, 3>{want.r, want.g, want.b}))
          << x << "," << y;
    }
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
