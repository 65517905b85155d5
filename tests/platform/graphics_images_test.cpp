// Screen images: sizes, capture and put-back, the write modes on colour numbers, and
// clipping at the screen's edges (the cursor box at the last column and row).
#include <climits>
#include <random>

#include "graphics_fixture.h"

namespace clayvane::test {
namespace {

using ImagesTest = GraphicsTest;

void scribble(int page, unsigned seed) {
  std::mt19937 random(seed);
  setactivepage(page);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) putpixel(x, y, static_cast<int>(random() % 16));
  }
  setactivepage(0);
}

TEST_F(ImagesTest, ImageSizeCountsTheBoxWithBothCorners) {
  // A 4-byte header (width and height, 16 bits each), then a byte a pixel.
  EXPECT_EQ(imagesize(0, 0, 0, 0), 5u);
  EXPECT_EQ(imagesize(0, 0, 7, 12), 108u);
  EXPECT_EQ(imagesize(7, 12, 0, 0), 108u);
  EXPECT_EQ(imagesize(300, 106, 340, 117), 496u);
  EXPECT_EQ(imagesize(0, 0, 639, 349), 224004u);
  // Boxes too large to hold are refused with size 0 and capture nothing.
  EXPECT_EQ(imagesize(INT_MIN, 0, INT_MAX, 0), 0u);
  ImageBlock none{1, 2, 3};
  getimage(INT_MIN, 0, INT_MAX, 0, none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(allocateImage(imagesize(0, 0, 7, 12)), ImageBlock(imagesize(0, 0, 7, 12), 0));
}

TEST_F(ImagesTest, CapturedBoxIsPutBackPixelForPixelElsewhere) {
  for (int y = 20; y <= 30; ++y) {
    for (int x = 40; x <= 56; ++x) putpixel(x, y, (x * 3 + y) % 16);
  }
  ImageBlock image;
  getimage(40, 20, 56, 30, image);
  EXPECT_EQ(image.size(), imagesize(40, 20, 56, 30));
  setactivepage(1);
  putimage(200, 100, image, CopyPut);
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 16; ++x) {
      ASSERT_EQ(getpixel(200 + x, 100 + y), (3 * (40 + x) + 20 + y) % 16) << x << "," << y;
    }
  }
  EXPECT_EQ(litPixels(1).size(),
            static_cast<std::size_t>(
                std::count_if(image.begin() + 4, image.end(), [](auto c) { return c != 0; })));
}

TEST_F(ImagesTest, PutModesCombineColourNumbers) {
  // Sources 0..15 in one row, each put over every screen colour 0..15.
  for (int x = 0; x < 16; ++x) putpixel(x, 0, x);
  ImageBlock sources;
  getimage(0, 0, 15, 0, sources);
  // Results of each mode for a screen colour (row) under the sources 0..15, written out:
  // copy takes the source, XOR, OR and AND combine the colour numbers bit by bit.
  struct ModeCase {
    int mode;
    int under;
    std::array<int, 16> result;
  };
  const ModeCase cases[] = {
      {CopyPut, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {1, 10, {10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6, 7, 4, 5}},
      {1, 15, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {OrPut, 5, {5, 5, 7, 7, 5, 5, 7, 7, 13, 13, 15, 15, 13, 13, 15, 15}},
      {OrPut, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {AndPut, 12, {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12}},
      {AndPut, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {AndPut, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " over " + std::to_string(c.under));
    for (int x = 0; x < 17; ++x) putpixel(x, 10, x < 16 ? c.under : 0);
    putimage(0, 10, sources, c.mode);
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(getpixel(x, 10), c.result[static_cast<std::size_t>(x)]) << "source " << x;
    EXPECT_EQ(getpixel(16, 10), 0) << "nothing right of the image";
  }
}

TEST_F(ImagesTest, BoxesPartlyOffTheScreenCaptureColourZeroThere) {
  scribble(0, 7);
  const Page before = pageData(0);
  ImageBlock image;
  getimage(636, 345, 643, 357, image);
  ASSERT_EQ(image.size(), imagesize(0, 0, 7, 12));
  setactivepage(1);
  putimage(0, 0, image, CopyPut);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onScreen = 636 + x < kScreenWidth && 345 + y < kScreenHeight;
      const int expected =
          onScreen ? before[static_cast<std::size_t>((345 + y) * kScreenWidth + 636 + x)] : 0;
      ASSERT_EQ(getpixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(ImagesTest, CursorBoxAtTheLastColumnAndRowTouchesOnlyTheScreen) {
  // Save, draw (mask with AND, sprite with OR) and restore an 8 x 13 box at the pointer.
  ImageBlock mask = allocateImage(imagesize(0, 0, 7, 12));
  ImageBlock sprite = allocateImage(imagesize(0, 0, 7, 12));
  setactivepage(1);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 8; ++x) putpixel(x, y, 15);
  }
  getimage(0, 0, 7, 12, sprite);
  getimage(0, 0, 7, 12, mask);  // all 15: AND keeps the screen, OR makes it white
  setactivepage(0);

  for (const Point at : {Point{639, 349}, Point{639, 100}, Point{600, 349}, Point{-3, -5}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    scribble(0, 11);
    scribble(1, 12);
    const Page before0 = pageData(0);
    const Page before1 = pageData(1);
    ImageBlock background = allocateImage(imagesize(0, 0, 7, 12));
    getimage(at.x, at.y, at.x + 7, at.y + 12, background);
    putimage(at.x, at.y, mask, AndPut);
    putimage(at.x, at.y, sprite, OrPut);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inBox = x >= at.x && x < at.x + 8 && y >= at.y && y < at.y + 13;
        const int expected = inBox ? 15 : before0[static_cast<std::size_t>(y * kScreenWidth + x)];
        ASSERT_EQ(getpixel(x, y), expected) << x << "," << y;
      }
    }
    EXPECT_EQ(pageData(1), before1);
    putimage(at.x, at.y, background, CopyPut);
    EXPECT_EQ(pageData(0), before0);
    EXPECT_EQ(pageData(1), before1);
  }
}

TEST_F(ImagesTest, BlocksThatDoNotHoldTheirPixelsAreNotPut) {
  scribble(0, 3);
  const Page before = pageData(0);
  const std::uint64_t version = pageVersion(0);
  const std::vector<ImageBlock> broken{
      {},
      {8, 0},
      {100, 0, 100, 0, 1, 2, 3},  // 100 x 100 in the header, 3 pixels of data
      {0, 0, 5, 0},
  };
  for (const auto& block : broken) putimage(10, 10, block, CopyPut);
  putimage(640, 0, allocateImage(imagesize(0, 0, 3, 3)), CopyPut);
  putimage(INT_MIN, INT_MAX, allocateImage(imagesize(0, 0, 3, 3)), CopyPut);
  EXPECT_EQ(pageData(0), before);
  EXPECT_EQ(pageVersion(0), version);
}

}  // namespace
}  // namespace clayvane::test
