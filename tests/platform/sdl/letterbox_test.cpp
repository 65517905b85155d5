// The window's picture geometry without a display: the 4:3 picture each window size gets (the
// largest that fits, centred, the odd pixel of the bars right or below), and window points
// mapped to the page pixel the picture shows there, clamped to the 640 x 350 page.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

namespace clayvane::sdl {
namespace {

std::string text(const SDL_Rect& r) {
  return std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.w) + " x " +
         std::to_string(r.h);
}

TEST(Letterbox, TheLargestCentredFourToThreePicture) {
  struct Case {
    int width, height;
    SDL_Rect picture;
  };
  const Case cases[] = {
      // 4:3 windows are all picture.
      {1280, 960, {0, 0, 1280, 960}},
      {960, 720, {0, 0, 960, 720}},
      {640, 480, {0, 0, 640, 480}},
      {320, 240, {0, 0, 320, 240}},
      // Wider: bars left and right.
      {1600, 960, {160, 0, 1280, 960}},
      {700, 300, {150, 0, 400, 300}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1366, 768, {171, 0, 1024, 768}},
      {1600, 1000, {133, 0, 1333, 1000}},
      {322, 240, {1, 0, 320, 240}},
      // Taller: bars above and below.
      {1000, 1000, {0, 125, 1000, 750}},
      {640, 1000, {0, 260, 640, 480}},
      {320, 243, {0, 1, 320, 240}},
      // One pixel off 4:3 either way: the spare pixel is a bar of one, right or below.
      {321, 240, {0, 0, 320, 240}},
      {800, 601, {0, 0, 800, 600}},
      {801, 600, {0, 0, 800, 600}},
      // No window, no picture.
      {0, 0, {0, 0, 0, 0}},
      {0, 480, {0, 0, 0, 0}},
      {640, 0, {0, 0, 0, 0}},
      {-4, 300, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(text(letterbox(c.width, c.height)), text(c.picture));
  }
}

struct PointCase {
  int windowX, windowY, pageX, pageY;
};

void expectPoints(const SDL_Rect& picture, std::initializer_list<PointCase> cases) {
  SCOPED_TRACE("picture " + text(picture));
  for (const auto& c : cases) {
    SCOPED_TRACE("window point " + std::to_string(c.windowX) + ", " + std::to_string(c.windowY));
    const PagePoint point = toPage(picture, c.windowX, c.windowY);
    EXPECT_EQ(point.x, c.pageX);
    EXPECT_EQ(point.y, c.pageY);
  }
}

// Each window pixel gives the page pixel under its centre: at 1280 x 960 two columns and 960/350
// rows a page pixel.
TEST(ToPage, MapsThePixelCentreIntoThePage) {
  expectPoints({0, 0, 1280, 960}, {
                                      {0, 0, 0, 0},
                                      {1, 2, 0, 0},
                                      {2, 3, 1, 1},
                                      {200, 480, 100, 175},
                                      {641, 3, 320, 1},
                                      {1000, 500, 500, 182},
                                      {1278, 958, 639, 349},
                                      {1279, 959, 639, 349},
                                  });
  // Smaller than the page: a window pixel spans two page columns and takes the right one.
  expectPoints({0, 0, 320, 240}, {
                                     {0, 0, 1, 0},
                                     {160, 120, 321, 175},
                                     {319, 239, 639, 349},
                                 });
}

// Points in the bars and beyond the window go to the nearest edge of the page.
TEST(ToPage, ClampsPointsOutsideThePictureToThePageEdge) {
  expectPoints({0, 0, 1280, 960}, {
                                      {1280, 960, 639, 349},
                                      {5000, 5000, 639, 349},
                                      {-5, -1, 0, 0},
                                      {-3000, 480, 0, 175},
                                  });
  // 1600 x 960: bars of 160 left and right.
  expectPoints({160, 0, 1280, 960}, {
                                        {0, 0, 0, 0},
                                        {159, 480, 0, 175},
                                        {160, 480, 0, 175},
                                        {800, 480, 320, 175},
                                        {1439, 959, 639, 349},
                                        {1440, 500, 639, 182},
                                        {1599, 959, 639, 349},
                                    });
  // 1000 x 1000: bars of 125 above and below.
  expectPoints({0, 125, 1000, 750}, {
                                        {0, 124, 0, 0},
                                        {0, 0, 0, 0},
                                        {500, 500, 320, 175},
                                        {999, 874, 639, 349},
                                        {999, 999, 639, 349},
                                    });
}

TEST(ToPage, AnEmptyPictureGivesTheTopLeftCorner) {
  expectPoints({0, 0, 0, 0}, {{0, 0, 0, 0}, {500, 300, 0, 0}});
  expectPoints({0, 0, 1, 0}, {{0, 0, 0, 0}, {1, 1, 0, 0}});
}

}  // namespace
}  // namespace clayvane::sdl
