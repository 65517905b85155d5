// The sample in examples/ stays what the code makes: SAMPLE.POT decodes and re-encodes to the
// same bytes, and SAMPLE.WRL is exactly the text of its export grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/revolution.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "vrml/vrml_text.h"

namespace clayvane {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VrmlTextSample, ExamplesMatchTheEncoderAndTheWriter) {
  const std::string examples = std::string(CLAYVANE_SOURCE_DIR) + "/examples/";
  const std::string pot = readFile(examples + "SAMPLE.POT");
  const std::vector<std::uint8_t> bytes(pot.begin(), pot.end());

  const ShapeDecodeResult decoded = decodeShapeFile(bytes);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_GE(decoded.profile.count, 8);
  EXPECT_EQ(encodeShapeFile(decoded.profile), bytes);
  for (int i = 0; i < decoded.profile.count; ++i) {
    const ProfileVertex& v = decoded.profile.vertices[static_cast<std::size_t>(i)];
    EXPECT_EQ(v.x, static_cast<int>(v.x)) << "whole numbers, as the editor makes them";
    EXPECT_GE(v.x, 0.0);
    EXPECT_LE(v.x, 319.0);
    EXPECT_GE(v.y, 0.0);
    EXPECT_LE(v.y, 349.0);
  }

  shapeStore = ShapeStore{};
  shapeStore.profile = decoded.profile;
  buildExportGrid();
  EXPECT_EQ(readFile(examples + "SAMPLE.WRL"), vrmlText(shapeStore.mesh, shapeStore.profile.count));
}

}  // namespace
}  // namespace clayvane
