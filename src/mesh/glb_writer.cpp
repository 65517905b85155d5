// The glb container through tinygltf: the binary buffer holds the positions, then the indices.
#include "mesh/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "vrml/product_info.h"

namespace clayvane {
namespace {

// Below 65535, since that value restarts primitives in some graphics interfaces.
constexpr std::size_t kMaxShortIndexVertices = 65535;

void appendPositions(const Mesh& mesh, std::vector<unsigned char>& data, std::vector<double>& min,
                     std::vector<double>& max) {
  min.assign(3, 0.0);
  max.assign(3, 0.0);
  const std::size_t start = data.size();
  data.resize(start + 12 * mesh.vertices.size());
  unsigned char* p = data.data() + start;
  bool first = true;
  for (const MeshVertex& v : mesh.vertices) {
    const float xyz[3] = {static_cast<float>(v.x), static_cast<float>(v.y),
                          static_cast<float>(v.z)};
    std::memcpy(p, xyz, sizeof xyz);
    p += sizeof xyz;
    for (int i = 0; i < 3; ++i) {
      const double value = xyz[i];
      min[static_cast<std::size_t>(i)] =
          first ? value : std::min(min[static_cast<std::size_t>(i)], value);
      max[static_cast<std::size_t>(i)] =
          first ? value : std::max(max[static_cast<std::size_t>(i)], value);
    }
    first = false;
  }
}

template <typename Index>
void appendIndices(const Mesh& mesh, std::vector<unsigned char>& data) {
  const std::size_t start = data.size();
  data.resize(start + 3 * sizeof(Index) * mesh.triangles.size());
  unsigned char* p = data.data() + start;
  for (const MeshTriangle& t : mesh.triangles) {
    const Index corners[3] = {static_cast<Index>(t.a), static_cast<Index>(t.b),
                              static_cast<Index>(t.c)};
    std::memcpy(p, corners, sizeof corners);
    p += sizeof corners;
  }
}

}  // namespace

bool appendGlb(const Mesh& mesh, std::string_view name, std::string& out, std::string& reason) {
  static_assert(std::endian::native == std::endian::little, "glb buffers are little-endian");
  const bool shortIndices = mesh.vertices.size() <= kMaxShortIndexVertices;

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = std::string(kProductName) + " " + kProductVersion;

  tinygltf::Buffer buffer;
  std::vector<double> min, max;
  appendPositions(mesh, buffer.data, min, max);
  const std::size_t positionBytes = buffer.data.size();
  if (shortIndices) {
    appendIndices<std::uint16_t>(mesh, buffer.data);
  } else {
    appendIndices<std::uint32_t>(mesh, buffer.data);
  }
  const std::size_t indexBytes = buffer.data.size() - positionBytes;
  // The binary chunk is padded to 4 bytes; the buffer's own length is the data's.
  model.buffers.push_back(std::move(buffer));

  tinygltf::BufferView positionView;
  positionView.buffer = 0;
  positionView.byteOffset = 0;
  positionView.byteLength = positionBytes;
  positionView.target = TINYGLTF_TARGET_ARRAY_BUFFER;
  tinygltf::BufferView indexView;
  indexView.buffer = 0;
  indexView.byteOffset = positionBytes;
  indexView.byteLength = indexBytes;
  indexView.target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
  model.bufferViews = {positionView, indexView};

  tinygltf::Accessor positions;
  positions.bufferView = 0;
  positions.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  positions.type = TINYGLTF_TYPE_VEC3;
  positions.count = mesh.vertices.size();
  positions.minValues = std::move(min);
  positions.maxValues = std::move(max);
  tinygltf::Accessor indices;
  indices.bufferView = 1;
  indices.componentType =
      shortIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  indices.type = TINYGLTF_TYPE_SCALAR;
  indices.count = 3 * mesh.triangles.size();
  model.accessors = {positions, indices};

  tinygltf::Material material;
  material.name = "default";
  model.materials.push_back(material);

  tinygltf::Primitive primitive;
  primitive.attributes["POSITION"] = 0;
  primitive.indices = 1;
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh gltfMesh;
  gltfMesh.name = std::string(name);
  gltfMesh.primitives.push_back(primitive);
  model.meshes.push_back(gltfMesh);

  tinygltf::Node node;
  node.name = std::string(name);
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::ostringstream stream;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream) {
    reason = "the glb container could not be written";
    return false;
  }
  out += stream.str();  // the browser toolchain's C++ library has no view()
  return true;
}

}  // namespace clayvane
