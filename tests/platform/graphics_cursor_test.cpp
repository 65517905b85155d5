// The surface's acceptance test: the drawing steps that build the arrow cursor and its mask
// with lines and flood fills must give exactly the two 8 x 13 grids of the cursor images.
#include "graphics_fixture.h"

namespace clayvane::test {
namespace {

constexpr std::array<const char*, 13> kSpriteRows{
    "........", ".#......", ".##.....", ".###....", ".####...", ".#####..", ".######.",
    ".####...", ".##..#..", ".....#..", "......#.", "......#.", "........"};
constexpr std::array<const char*, 13> kMaskRows{
    "#.......", "##......", "###.....", "####....", "#####...", "######..", "#######.",
    "########", "######..", "##..#...", ".....#..", ".....#..", "........"};

// Compares a captured 8 x 13 image with a grid; onColour is what a # stands for.
::testing::AssertionResult imageMatches(const ImageBlock& image,
                                        const std::array<const char*, 13>& rows, int onColour,
                                        int offColour) {
  if (image.size() != imagesize(0, 0, 7, 12))
    return ::testing::AssertionFailure() << "size " << image.size();
  // Put the image on a cleared page and read it back, so the test does not depend on the
  // block's layout.
  setactivepage(1);
  cleardevice();
  putimage(0, 0, image, CopyPut);
  std::string actual;
  bool same = true;
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int colour = getpixel(x, y);
      const int wanted = rows[static_cast<std::size_t>(y)][x] == '#' ? onColour : offColour;
      same = same && colour == wanted;
      actual += colour == onColour ? '#' : colour == offColour ? '.' : '?';
    }
    actual += '\n';
  }
  setactivepage(0);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "image is\n" << actual;
}

using CursorSpriteTest = GraphicsTest;

TEST_F(CursorSpriteTest, DrawingStepsGiveTheSpriteAndMaskGrids) {
  const unsigned size = imagesize(0, 0, 7, 12);
  ImageBlock sprite = allocateImage(size);
  ImageBlock mask = allocateImage(size);

  setvisualpage(1);
  setactivepage(0);
  setcolor(15);
  line(1, 1, 1, 8);
  line(2, 2, 6, 6);
  line(6, 6, 1, 8);
  line(5, 8, 6, 11);
  floodfill(2, 7, 15);
  getimage(0, 0, 7, 12, sprite);

  cleardevice();
  setcolor(15);
  rectangle(0, 0, 10, 15);
  floodfill(1, 8, 15);
  for (int y = 0; y <= 15; ++y) {
    for (int x = 0; x <= 10; ++x) ASSERT_EQ(getpixel(x, y), 15) << x << "," << y;
  }
  setcolor(0);
  line(0, 0, 0, 9);
  line(0, 0, 7, 7);
  line(7, 7, 0, 9);
  line(4, 9, 5, 11);
  setfillstyle(kEmptyFill, 0);
  floodfill(1, 8, 0);
  getimage(0, 0, 7, 12, mask);
  cleardevice();
  setvisualpage(0);

  EXPECT_TRUE(imageMatches(sprite, kSpriteRows, 15, 0));
  EXPECT_TRUE(imageMatches(mask, kMaskRows, 0, 15));
  EXPECT_EQ(getvisualpage(), 0);
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
}

}  // namespace
}  // namespace clayvane::test
