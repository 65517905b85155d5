// The 3D PREVIEW: the first frame of a two-vertex profile, the rotation keys and their
// inverses, extended codes, the page table, the flush after each frame and far-away points.
#include "preview/preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "geometry/mesh_transform.h"
#include "geometry/revolution.h"
#include "platform/graphics.h"
#include "platform/input_feed.h"
#include "platform/keyboard.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

// Each test starts from the same two-vertex profile in the global shapeStore and plays a key
// script against it. What a run leaves in the store, on the two pages and in the page state is
// what the tests then read.
class PreviewTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    setProfile({{100, 50}, {100, 156}});
  }
  // Entries past the new count keep whatever they held, so count alone marks the end of the
  // profile.
  static void setProfile(const std::vector<ProfileVertex>& vertices) {
    shapeStore.profile.count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) shapeStore.profile.vertices[i] = vertices[i];
  }
  // A script that runs out while the preview still waits for a key ends with
  // kStatusScriptMismatch. Tests that don't leave by Esc therefore expect that status, and 0 means
  // preview3D returned.
  static headless::RunOutcome runPreview(const std::string& script) {
    return test::runScreen({Input::Keyboard}, script, [] { preview3D(); });
  }
};

// The mesh as preview3D stands it up, turned k times by the X key; the store's mesh is kept.
MeshBuffer standingMesh(int xTurns) {
  // The building and rotating calls work on shapeStore.mesh itself, so the mesh under test is set
  // aside first and put back before the return.
  const MeshBuffer saved = shapeStore.mesh;
  buildWireframe();
  centerMesh();
  rotateMesh(1, degToRad(-90));
  // The turns are made one step at a time, as the keys make them. A single rotation by xTurns
  // steps could round differently, and sameMesh allows no difference.
  for (int i = 0; i < xTurns; ++i) rotateMesh(1, shapeStore.preview.rotationStep);
  const MeshBuffer turned = shapeStore.mesh;
  shapeStore.mesh = saved;
  return turned;
}

// Compares exactly, without a tolerance, so both meshes must come from the same operations in the
// same order. Entries past count are ignored.
bool sameMesh(const MeshBuffer& a, const MeshBuffer& b) {
  if (a.count != b.count) return false;
  for (int k = 0; k < a.count; ++k) {
    const auto& p = a.points[static_cast<std::size_t>(k)];
    const auto& q = b.points[static_cast<std::size_t>(k)];
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
  }
  return true;
}

// Redraws alternate between two pages, so the legend has to be written again with each frame; the
// caller says which page to look at.
void expectLegend(int page) {
  EXPECT_TRUE(textIs(0, 0, "3D PREVIEW", 10, 0, page));
  EXPECT_TRUE(textIs(0, 16, "Xx,Yy,Zz - Rotate", 10, 0, page));
  EXPECT_TRUE(textIs(0, 24, "Esc - Main menu", 10, 0, page));
}

TEST_F(PreviewTest, FirstFrameShowsTheRingsEdgeOn) {
  const auto outcome = runPreview("");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_EQ(getvisualpage(), 0);
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(shapeStore.previewPage, 0);
  // A ring seen from the side collapses to a horizontal line. The profile's 106 units of height at
  // 0.8 rows each make 84.8, which gives the 85 rows from 132 to 217.
  for (int row : {132, 217}) {
    EXPECT_TRUE(rectIs(221, row, 418, row, 14)) << "ring at row " << row;
    EXPECT_EQ(test::pixel(220, row), 0);
    EXPECT_EQ(test::pixel(419, row), 0);
  }
  EXPECT_TRUE(rectIs(221, 131, 418, 131, 0)) << "the rings are one pixel high";
  EXPECT_TRUE(rectIs(221, 218, 418, 218, 0));
  EXPECT_TRUE(rectIs(221, 133, 221, 216, 14)) << "the outermost meridians join the rings";
  EXPECT_TRUE(rectIs(418, 133, 418, 216, 14));
  EXPECT_TRUE(rectIs(0, 131, 220, 349, 0));
  // Row 32 is the first one below the legend, whose last line starts at row 24.
  EXPECT_TRUE(rectIs(0, 32, 639, 131, 0)) << "nothing above the top ring but the legend";
  expectLegend(0);
  EXPECT_EQ(getcolor(), 14);
  EXPECT_TRUE(sameMesh(shapeStore.mesh, standingMesh(0)));
  EXPECT_EQ(shapeStore.profile.count, 2);
  EXPECT_EQ(shapeStore.profile.vertices[0].x, 100) << "the profile is left alone";
}

TEST_F(PreviewTest, ARotationAndItsInverseGiveTheFirstFrame) {
  ASSERT_EQ(runPreview("").status, headless::kStatusScriptMismatch);
  const Page first = test::snapshot(0);

  // Each run starts again with its first frame on page 0, so the turned picture lands on page 1.
  ASSERT_EQ(runPreview("key X").status, headless::kStatusScriptMismatch);
  EXPECT_TRUE(test::pagesEqual(first, test::snapshot(0))) << "page 0 keeps the first frame";
  EXPECT_FALSE(test::pagesEqual(first, test::snapshot(1))) << "X turned the picture";
  expectLegend(1);
  EXPECT_TRUE(sameMesh(shapeStore.mesh, standingMesh(1)));

  // The second redraw goes back to page 0, so this compares a newly drawn frame with the first
  // one. Pixels are compared, not meshes, since turning there and back may leave small rounding
  // differences in the points.
  ASSERT_EQ(runPreview("key X\nkey x").status, headless::kStatusScriptMismatch);
  EXPECT_TRUE(test::pagesEqual(first, test::snapshot(0)));
}

TEST_F(PreviewTest, EveryRotationKeyHasItsInverse) {
  ASSERT_EQ(runPreview("").status, headless::kStatusScriptMismatch);
  const Page first = test::snapshot(0);
  for (const char* keys : {"key Y\nkey y", "key Z\nkey z", "key y\nkey Y", "key z\nkey Z"}) {
    SCOPED_TRACE(keys);
    ASSERT_EQ(runPreview(keys).status, headless::kStatusScriptMismatch);
    EXPECT_EQ(shapeStore.previewPage, 0);
    EXPECT_TRUE(test::pagesEqual(first, test::snapshot(0)));
  }
  // Each key alone changes the picture.
  for (const char* key : {"key Y", "key y", "key Z", "key z", "key x"}) {
    SCOPED_TRACE(key);
    ASSERT_EQ(runPreview(key).status, headless::kStatusScriptMismatch);
    EXPECT_FALSE(test::pagesEqual(first, test::snapshot(1)));
  }
}

// Shift+F5 has no character, only the scan code 58h, which is also the character code of X. The
// preview is expected to turn the mesh exactly as for X.
TEST_F(PreviewTest, ShiftF5RotatesLikeX) {
  ASSERT_EQ(runPreview("key X").status, headless::kStatusScriptMismatch);
  const Page byX = test::snapshot(1);
  // The second run rebuilds the store's mesh, so the first result has to be copied before it.
  const MeshBuffer meshByX = shapeStore.mesh;
  ASSERT_EQ(runPreview("key shift+f5").status, headless::kStatusScriptMismatch);
  EXPECT_EQ(shapeStore.previewPage, 1);
  EXPECT_TRUE(test::pagesEqual(byX, test::snapshot(1)));
  EXPECT_TRUE(sameMesh(meshByX, shapeStore.mesh));
}

struct PageCase {
  const char* name;
  std::string script;
  bool returns;
  int page;  // shown, drawn on and previewPage
};

// Only redraws flip the page: X, y and Z make three flips and end on page 1, while q, 5 and Enter
// between them count for nothing. Esc ends on page 0 whichever page was showing.
TEST_F(PreviewTest, PagesAfterOddAndEvenRedrawsAndAfterEsc) {
  const PageCase cases[] = {
      {"first frame", "", false, 0},
      {"one redraw", "key X", false, 1},
      {"two redraws", "key X\nkey y", false, 0},
      {"three redraws", "key X\nkey y\nkey Z", false, 1},
      {"other keys between", "key X\nkey q\nkey 5\nkey enter", false, 1},
      {"esc first", "key esc", true, 0},
      {"esc after one redraw", "key X\nkey esc", true, 0},
      {"esc after two redraws", "key X\nkey X\nkey esc", true, 0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = runPreview(c.script);
    ASSERT_EQ(outcome.status, c.returns ? 0 : headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_EQ(getvisualpage(), c.page);
    EXPECT_EQ(getactivepage(), c.page);
    EXPECT_EQ(shapeStore.previewPage, c.page);
    if (!c.returns) expectLegend(c.page);
  }
}

// Queues keys in the type-ahead buffer at once, as if typed while a frame was drawn.
void queueKeys(std::string_view keys) {
  // Every key gets its own id and is released before the next goes down, so the two keys of "XX"
  // are separate presses and none stays held to repeat.
  int id = 1;
  for (char c : keys) {
    feedKeyDown(id, KeyStroke{static_cast<std::uint8_t>(c), 0, false});
    feedKeyUp(id);
    ++id;
  }
}

struct QueueCase {
  const char* keys;
  int xTurns;
};

// In "qXX" the q is read and ignored, the first X turns the mesh and draws, and the flush after
// that frame drops the second X: one turn, page 1.
TEST_F(PreviewTest, KeysWaitingAfterAFrameAreDropped) {
  // A rotation flushes what was typed meanwhile; other keys flush nothing.
  const QueueCase cases[] = {{"XX", 1}, {"XXXX", 1}, {"qX", 1}, {"q1X", 1}, {"qXX", 1}};
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto outcome = test::runScreen({Input::Keyboard}, "", [&] {
      // The opening steps of the preview are done by hand here, because the keys must be queued
      // after the first frame and before the key loop starts.
      shapeStore.previewPage = 0;
      buildWireframe();
      centerMesh();
      rotateMesh(1, degToRad(-90));
      drawWireframe();
      queueKeys(c.keys);
      previewKeyLoop();
    });
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_TRUE(sameMesh(shapeStore.mesh, standingMesh(c.xTurns)));
    EXPECT_EQ(shapeStore.previewPage, c.xTurns % 2);
  }
}

TEST_F(PreviewTest, OtherKeysNeitherRedrawNorFlush) {
  // One version per page, taken after the first frame. They would reveal a redraw even if it
  // produced the same pixels.
  std::uint64_t versions[2] = {};
  const auto outcome = test::runScreen({Input::Keyboard}, "key q\nkey enter\nkey f1", [&] {
    buildWireframe();
    centerMesh();
    rotateMesh(1, degToRad(-90));
    drawWireframe();
    versions[0] = pageVersion(0);
    versions[1] = pageVersion(1);
    previewKeyLoop();
  });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_EQ(pageVersion(0), versions[0]);
  EXPECT_EQ(pageVersion(1), versions[1]);
  EXPECT_EQ(getvisualpage(), 0);
}

// The turns k with which the mesh matches the standing mesh turned k times by X, or -1.
int xTurnsOf(const MeshBuffer& mesh, int limit) {
  // Returns the smallest matching k. Each try builds the mesh afresh and turns it k times, so a
  // search to 100 without a match costs 5050 turns; keep the limit modest.
  for (int k = 0; k <= limit; ++k)
    if (sameMesh(mesh, standingMesh(k))) return k;
  return -1;
}

TEST_F(PreviewTest, HeldKeyTurnsOncePerFrameAndStopsOnRelease) {
  const auto outcome = runPreview("hold X\nwait 1000\nunhold X\nwait 500");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  const MeshBuffer finalMesh = shapeStore.mesh;
  ASSERT_FALSE(sameMesh(finalMesh, standingMesh(0)));
  const int page = shapeStore.previewPage;
  const int turns = xTurnsOf(finalMesh, 100);
  // One turn comes from the press itself, so at least two prove a repeat. The -1 of a mesh that
  // matches no number of turns fails here as well.
  ASSERT_GE(turns, 2) << "the key repeat turned the wireframe";
  // At most the press and the repeats due while the key was down (the fastest repeat).
  const int repeats = static_cast<int>((1000 - typematicDelayMs(0)) / typematicIntervalMs(0)) + 1;
  // The first repeat is due when the delay ends, hence the 1 added to the division. With a delay
  // of 250 ms and an interval of 50 ms, say, that is 750 / 50 + 1 = 16 repeats and at most 17
  // turns.
  EXPECT_LE(turns, 1 + repeats) << "no backlog after the release";
  EXPECT_EQ(page, turns % 2) << "one frame per turn";
  EXPECT_EQ(getvisualpage(), page);
  // The page shown holds the frame of the last turn: nothing turned without being drawn.
  const Page shown = test::snapshot(page);
  // Drawing the final mesh again over the shown page must change nothing; the snapshot is
  // therefore taken before this.
  setactivepage(page);
  drawWireframe();
  EXPECT_TRUE(test::pagesEqual(shown, test::snapshot(page)));
}

Profile extremesProfile() {
  return test::fixtureProfile("EXTREMES.POT");
}

TEST_F(PreviewTest, FarAwayPointsAreDrawnClipped) {
  shapeStore.profile = extremesProfile();
  ASSERT_EQ(shapeStore.profile.count, 4);
  // Five redraws after the first frame draw each page three times, so both pages are checked with
  // far-away points on them.
  const auto outcome = runPreview("key X\nkey Y\nkey z\nkey Z\nkey y");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  for (int page = 0; page < kPageCount; ++page) {
    std::set<int> colours;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) colours.insert(pagePixel(page, x, y));
    // Only the background, the legend's 10 and the wireframe's 14 may appear.
    for (int colour : colours) EXPECT_TRUE(colour == 0 || colour == 10 || colour == 14) << colour;
    EXPECT_GT(test::countColour(0, 0, 639, 349, 10, page), 0) << "the legend is there";
  }
}

TEST_F(PreviewTest, FrameBreaksPolylinesAtMarkers) {
  // A two-point polyline, a one-point polyline and another two-point one.
  const auto outcome = test::runScreen({Input::Keyboard}, "", [] {
    // With these values a point lands at column 319.5 + x and row 174.5 - 0.8 z, rounded. The
    // point (0.5, 9, -0.5) gives 320 and 174.9, so 175; its y plays no part.
    shapeStore.preview = {1.0, 0.8, 319.5, 174.5, degToRad(10)};
    MeshBuffer& mesh = shapeStore.mesh;
    mesh.count = 0;
    for (const MeshPoint& p :
         {MeshPoint{0.5, 0, -0.5}, MeshPoint{100.5, 9, -0.5}, PenUp, MeshPoint{-99.5, 0, 50}, PenUp,
          MeshPoint{-99.5, 0, -50}, MeshPoint{-49.5, 0, -50}, PenUp})
      mesh.points[static_cast<std::size_t>(mesh.count++)] = p;
    // A colour the frame doesn't use, so the checks for 14 show that drawWireframe selects its
    // own.
    setcolor(3);
    drawWireframe();
  });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_TRUE(rectIs(320, 175, 420, 175, 14));
  EXPECT_TRUE(rectIs(220, 215, 270, 215, 14));
  EXPECT_EQ(test::pixel(220, 135), 0) << "a polyline of one point draws nothing";
  // Both ends of a line are drawn: columns 320 to 420 are 101 pixels and 220 to 270 are 51. A line
  // joining two polylines would raise the count.
  EXPECT_EQ(test::countColour(0, 32, 639, 349, 14), 101 + 51) << "no line across a marker";
  expectLegend(0);
  EXPECT_EQ(getcolor(), 14);
}

struct ProjectCase {
  MeshPoint point;
  int column, row;
};

// Halves round up: x = 0 gives 319.5 and column 320, x = -1 gives 318.5 and column 319. Values too
// large for an int stop at 2^30 either way, with the sign turned for rows because z points up the
// screen.
TEST_F(PreviewTest, ProjectionRoundsAndSaturates) {
  shapeStore.preview = {1.0, 0.8, 319.5, 174.5, degToRad(10)};
  const ProjectCase cases[] = {
      {{0, 0, 0}, 320, 175},
      {{-0.5, 0, 0}, 319, 175},
      {{-1, 5, 0.625}, 319, 174},
      {{0, 0, -0.625}, 320, 175},
      {{100, 0, 100}, 420, 95},
      {{1e30, 0, 2.5e37}, 1 << 30, -(1 << 30)},
      {{-1e38, 0, -1e38}, -(1 << 30), 1 << 30},
  };
  for (const ProjectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.z));
    EXPECT_EQ(projectX(c.point), c.column);
    EXPECT_EQ(projectY(c.point), c.row);
  }
}

}  // namespace
}  // namespace clayvane
