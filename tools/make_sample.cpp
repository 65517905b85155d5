// Writes the sample vase, examples/VASE.POT and its world examples/VASE.WRL, with the project's
// own encoder and VRML writer. Kept out of the build; run it once after changing the outline:
//   g++ -std=c++20 -Isrc tools/make_sample.cpp src/shape/shape_store.cpp
//       src/geometry/revolution.cpp src/vrml/number_format.cpp src/vrml/vrml_text.cpp
//       src/shapefile/real48.cpp src/shapefile/shape_codec.cpp -o /tmp/make_sample
//   /tmp/make_sample examples
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/revolution.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "vrml/vrml_text.h"

namespace {

using namespace clayvane;

// Rim at the top (small rows), neck, shoulder, belly, foot, and the centre of the base.
constexpr ProfileVertex kVase[] = {{60, 40},   {48, 62},  {44, 92},  {72, 132}, {110, 180},
                                   {116, 222}, {96, 270}, {70, 300}, {76, 316}, {0, 316}};

bool writeFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : "examples";
  shapeStore.profile.count = 0;
  for (const ProfileVertex& v : kVase) {
    shapeStore.profile.vertices[static_cast<std::size_t>(shapeStore.profile.count++)] = v;
  }

  const std::vector<std::uint8_t> pot = encodeShapeFile(shapeStore.profile);
  buildExportGrid();
  const std::string wrl = vrmlText(shapeStore.mesh, shapeStore.profile.count);

  const bool ok =
      writeFile(directory + "/VASE.POT", reinterpret_cast<const char*>(pot.data()), pot.size()) &&
      writeFile(directory + "/VASE.WRL", wrl.data(), wrl.size());
  return ok ? 0 : 1;
}
