// Shape files as bytes: the reading loop's outcome for every size that matters, and encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shapefile/real48.h"
#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

// A file of the given size whose vertex i (0-based) is (i + 1, 100 + i), stray bytes after.
std::vector<std::uint8_t> fileOfSize(std::size_t size) {
  std::vector<std::uint8_t> bytes;
  // Whole vertices are appended until the size is reached or passed. For 18 bytes the loop makes
  // two vertices, 24 bytes, and the resize cuts them so that the second has its x but no y.
  for (int i = 0; bytes.size() < size; ++i) {
    for (double value : {i + 1.0, 100.0 + i}) {
      const Real48 record = encodeReal48(value);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }
  bytes.resize(size, 0xAB);
  return bytes;
}

// Below 13 vertices the size must be a nonzero multiple of 12, so 144 loads and 145 fails. From
// 156 bytes on, 13 vertices are complete and whatever follows is ignored, so 157 loads although it
// is no multiple either.
TEST(DecodeShapeFile, FollowsTheReadingLoopForEverySize) {
  struct Case {
    std::size_t size;
    int vertices;  // 0: fails
  };
  const Case cases[] = {
      {0, 0},    {1, 0},    {6, 0},    {11, 0},   {12, 1},   {18, 0},
      {24, 2},   {30, 0},   {144, 12}, {145, 0},  {150, 0},  {155, 0},
      {156, 13}, {157, 13}, {160, 13}, {168, 13}, {169, 13}, {240, 13},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = fileOfSize(c.size);
    const ShapeDecodeResult result = decodeShapeFile(bytes);
    EXPECT_EQ(result.ok, c.vertices > 0) << c.size;
    if (!result.ok) {
      // A failed result must carry a message, and its profile is not looked at.
      EXPECT_FALSE(result.error.empty()) << c.size;
      continue;
    }
    EXPECT_TRUE(result.error.empty());
    ASSERT_EQ(result.profile.count, c.vertices) << c.size;
    for (int i = 0; i < c.vertices; ++i) {
      // The x values run from 1 and the y values from 100, so swapped coordinates or shifted
      // vertices would show.
      EXPECT_EQ(result.profile.vertices[static_cast<std::size_t>(i)].x, i + 1.0);
      EXPECT_EQ(result.profile.vertices[static_cast<std::size_t>(i)].y, 100.0 + i);
    }
    // Only the first bytes matter, so passing no more than the read limit gives the same.
    const std::size_t head = std::min(bytes.size(), kShapeFileReadLimit);
    const ShapeDecodeResult fromHead = decodeShapeFile(std::span(bytes).first(head));
    EXPECT_EQ(fromHead.profile.count, result.profile.count);
  }
}

TEST(DecodeShapeFile, ErrorsSayWhy) {
  EXPECT_EQ(decodeShapeFile({}).error, "empty file");
  // The message gives the whole size, not the surplus: 18 bytes are 6 too many for one vertex, yet
  // 18 is what it names.
  EXPECT_EQ(decodeShapeFile(fileOfSize(18)).error, "18 bytes do not make whole vertices");
  EXPECT_EQ(decodeShapeFile(fileOfSize(145)).error, "145 bytes do not make whole vertices");
}

TEST(EncodeShapeFile, TwelveBytesAVertexAndBitForBitBack) {
  Profile profile;
  // Thirteen values, one for each vertex a full profile holds. The y values read the table
  // backwards through 12 - i, so a larger MaxProfileVertices needs a longer table and a new last
  // index.
  const double values[] = {0.0,   349.0, 0.1,     -0.0, 123.456, 1e30, -77.77,
                           319.0, 1e-30, 65535.5, 42.0, -1.0,    0.5};
  for (int n = 0; n <= MaxProfileVertices; ++n) {
    profile.count = n;
    for (int i = 0; i < n; ++i) {
      // Values the Real48 holds exactly, so the way back is bit for bit.
      profile.vertices[static_cast<std::size_t>(i)] = {
          decodeReal48(encodeReal48(values[static_cast<std::size_t>(i)])),
          decodeReal48(encodeReal48(values[static_cast<std::size_t>(12 - i)] * 3.0))};
    }
    const std::vector<std::uint8_t> bytes = encodeShapeFile(profile);
    // The file has no header and no stored count; the number of vertices follows from the length
    // alone.
    ASSERT_EQ(bytes.size(), 12U * static_cast<std::size_t>(n));
    // No vertices encode to an empty file, which decoding refuses, so there is no way back to
    // check.
    if (n == 0) continue;
    const ShapeDecodeResult back = decodeShapeFile(bytes);
    ASSERT_TRUE(back.ok) << n;
    ASSERT_EQ(back.profile.count, n);
    for (int i = 0; i < n; ++i) {
      const ProfileVertex& a = profile.vertices[static_cast<std::size_t>(i)];
      const ProfileVertex& b = back.profile.vertices[static_cast<std::size_t>(i)];
      EXPECT_EQ(encodeReal48(a.x), encodeReal48(b.x));
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
    }
  }
  // Vertex 1 is x first, then y.
  profile.count = 1;
  profile.vertices[0] = {320.0, 349.0};
  // Fixed bytes catch a mistake that encoding and decoding share, such as y before x, which the
  // round trip above would hide.
  EXPECT_EQ(encodeShapeFile(profile),
            (std::vector<std::uint8_t>{0x89, 0, 0, 0, 0, 0x20, 0x89, 0, 0, 0, 0x80, 0x2E}));
}

// A count of 40 is taken as 13 and gives 156 bytes, and -3 is taken as 0 and gives none. Without
// the upper bound the encoder would read past the vertex array.
TEST(EncodeShapeFile, CountOutsideTheProfileIsClamped) {
  Profile profile;
  profile.count = 40;
  EXPECT_EQ(encodeShapeFile(profile).size(), 12U * MaxProfileVertices);
  profile.count = -3;
  EXPECT_TRUE(encodeShapeFile(profile).empty());
}

}  // namespace
}  // namespace clayvane
