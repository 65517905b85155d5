// The glb container through tinygltf: the binary buffer holds the positions, then the shading
// normals, then the indices. glTF gives each vertex one normal, so the glb's vertices are the
// distinct (position, normal) pairs of the triangles' corners.
#include "mesh/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "vrml/product_info.h"

namespace clayvane {
namespace {

// Below 65535, since that value restarts primitives in some graphics interfaces.
constexpr std::size_t kMaxShortIndexVertices = 65535;

constexpr std::uint32_t kNoVertex = std::numeric_limits<std::uint32_t>::max();

// The glb's vertices of a mesh with normals, in order of first use walking the triangles'
// corners a, b, c: the mesh position and normal of each, and the glb vertex of each corner.
struct GlbVertices {
  std::vector<std::uint32_t> position;
  std::vector<std::uint32_t> normal;
  std::vector<std::uint32_t> corners;  // three a triangle
};

GlbVertices splitAtCreases(const Mesh& mesh) {
  GlbVertices glb;
  glb.position.reserve(mesh.vertices.size() + mesh.vertices.size() / 2);
  glb.normal.reserve(glb.position.capacity());
  glb.corners.reserve(3 * mesh.triangles.size());
  // The glb vertices at one position form a chain: its first, then each one's next. A position
  // has one vertex on a smooth surface and one per side of its creases.
  std::vector<std::uint32_t> firstAt(mesh.vertices.size(), kNoVertex);
  std::vector<std::uint32_t> next;
  next.reserve(glb.position.capacity());
  const auto vertexOf = [&](std::uint32_t position, std::uint32_t normal) {
    std::uint32_t at = firstAt[position];
    std::uint32_t last = kNoVertex;
    for (; at != kNoVertex; last = at, at = next[at]) {
      if (glb.normal[at] == normal) return at;
    }
    const auto added = static_cast<std::uint32_t>(glb.position.size());
    glb.position.push_back(position);
    glb.normal.push_back(normal);
    next.push_back(kNoVertex);
    if (last == kNoVertex) {
      firstAt[position] = added;
    } else {
      next[last] = added;
    }
    return added;
  };
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const MeshTriangle& t = mesh.triangles[i];
    const MeshTriangle& n = mesh.cornerNormals[i];
    glb.corners.push_back(vertexOf(t.a, n.a));
    glb.corners.push_back(vertexOf(t.b, n.b));
    glb.corners.push_back(vertexOf(t.c, n.c));
  }
  return glb;
}

// count float32 positions, positionAt(i) giving the mesh vertex of glb vertex i; min and max
// of the float32 values, as the accessor states them.
template <typename PositionAt>
void appendPositions(std::size_t count, PositionAt positionAt, std::vector<unsigned char>& data,
                     std::vector<double>& min, std::vector<double>& max) {
  min.assign(3, 0.0);
  max.assign(3, 0.0);
  const std::size_t start = data.size();
  data.resize(start + 12 * count);
  unsigned char* p = data.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    const MeshVertex& v = positionAt(i);
    const float xyz[3] = {static_cast<float>(v.x), static_cast<float>(v.y),
                          static_cast<float>(v.z)};
    std::memcpy(p, xyz, sizeof xyz);
    p += sizeof xyz;
    for (std::size_t k = 0; k < 3; ++k) {
      const double value = xyz[k];
      min[k] = i == 0 ? value : std::min(min[k], value);
      max[k] = i == 0 ? value : std::max(max[k], value);
    }
  }
}

// The normal as float32, scaled to unit length in double first when it is not.
std::array<float, 3> unitFloats(const MeshVertex& n) {
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const double scale = length > 0.0 && length != 1.0 ? 1.0 / length : 1.0;
  return {static_cast<float>(n.x * scale), static_cast<float>(n.y * scale),
          static_cast<float>(n.z * scale)};
}

void appendNormals(const Mesh& mesh, const GlbVertices& glb, std::vector<unsigned char>& data) {
  std::vector<std::array<float, 3>> unit(mesh.normals.size());
  std::transform(mesh.normals.begin(), mesh.normals.end(), unit.begin(), unitFloats);
  const std::size_t start = data.size();
  data.resize(start + 12 * glb.normal.size());
  unsigned char* p = data.data() + start;
  for (const std::uint32_t n : glb.normal) {
    std::memcpy(p, unit[n].data(), 12);
    p += 12;
  }
}

// count indices, cornerAt(i) giving the glb vertex of corner i.
template <typename Index, typename CornerAt>
void appendIndices(std::size_t count, CornerAt cornerAt, std::vector<unsigned char>& data) {
  const std::size_t start = data.size();
  data.resize(start + sizeof(Index) * count);
  unsigned char* p = data.data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    const auto index = static_cast<Index>(cornerAt(i));
    std::memcpy(p, &index, sizeof index);
    p += sizeof index;
  }
}

tinygltf::BufferView viewOf(std::size_t offset, std::size_t length, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = length;
  view.target = target;
  return view;
}

}  // namespace

bool appendGlb(const Mesh& mesh, std::string_view name, std::string& out, std::string& reason) {
  static_assert(std::endian::native == std::endian::little, "glb buffers are little-endian");
  const bool withNormals =
      !mesh.normals.empty() && mesh.cornerNormals.size() == mesh.triangles.size();
  GlbVertices glb;
  if (withNormals) glb = splitAtCreases(mesh);
  const std::size_t vertexCount = withNormals ? glb.position.size() : mesh.vertices.size();
  const std::size_t cornerCount = 3 * mesh.triangles.size();
  const bool shortIndices = vertexCount <= kMaxShortIndexVertices;

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = std::string(kProductName) + " " + kProductVersion;

  // Every part is a multiple of 4 bytes long but the indices, which come last. The binary
  // chunk is padded to 4 bytes; the buffer's own length is the data's.
  tinygltf::Buffer buffer;
  std::vector<double> min, max;
  if (withNormals) {
    appendPositions(
        vertexCount,
        [&](std::size_t i) -> const MeshVertex& { return mesh.vertices[glb.position[i]]; },
        buffer.data, min, max);
  } else {
    appendPositions(
        vertexCount, [&](std::size_t i) -> const MeshVertex& { return mesh.vertices[i]; },
        buffer.data, min, max);
  }
  const std::size_t positionBytes = buffer.data.size();
  if (withNormals) appendNormals(mesh, glb, buffer.data);
  const std::size_t normalBytes = buffer.data.size() - positionBytes;
  const auto meshCorner = [&](std::size_t i) {
    const MeshTriangle& t = mesh.triangles[i / 3];
    return i % 3 == 0 ? t.a : i % 3 == 1 ? t.b : t.c;
  };
  const auto glbCorner = [&](std::size_t i) { return glb.corners[i]; };
  if (shortIndices && withNormals) {
    appendIndices<std::uint16_t>(cornerCount, glbCorner, buffer.data);
  } else if (shortIndices) {
    appendIndices<std::uint16_t>(cornerCount, meshCorner, buffer.data);
  } else if (withNormals) {
    appendIndices<std::uint32_t>(cornerCount, glbCorner, buffer.data);
  } else {
    appendIndices<std::uint32_t>(cornerCount, meshCorner, buffer.data);
  }
  const std::size_t indexBytes = buffer.data.size() - positionBytes - normalBytes;
  model.buffers.push_back(std::move(buffer));

  model.bufferViews.push_back(viewOf(0, positionBytes, TINYGLTF_TARGET_ARRAY_BUFFER));
  if (withNormals) {
    model.bufferViews.push_back(viewOf(positionBytes, normalBytes, TINYGLTF_TARGET_ARRAY_BUFFER));
  }
  model.bufferViews.push_back(
      viewOf(positionBytes + normalBytes, indexBytes, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER));

  tinygltf::Primitive primitive;
  tinygltf::Accessor positions;
  positions.bufferView = 0;
  positions.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  positions.type = TINYGLTF_TYPE_VEC3;
  positions.count = vertexCount;
  positions.minValues = std::move(min);
  positions.maxValues = std::move(max);
  primitive.attributes["POSITION"] = static_cast<int>(model.accessors.size());
  model.accessors.push_back(std::move(positions));
  if (withNormals) {
    tinygltf::Accessor normals;
    normals.bufferView = 1;
    normals.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    normals.type = TINYGLTF_TYPE_VEC3;
    normals.count = vertexCount;
    primitive.attributes["NORMAL"] = static_cast<int>(model.accessors.size());
    model.accessors.push_back(std::move(normals));
  }
  tinygltf::Accessor indices;
  indices.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
  indices.componentType =
      shortIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  indices.type = TINYGLTF_TYPE_SCALAR;
  indices.count = cornerCount;
  primitive.indices = static_cast<int>(model.accessors.size());
  model.accessors.push_back(std::move(indices));

  // White and matte: the solid's shape shows in its shading. baseColorFactor is glTF's default
  // and may be left out of the JSON.
  tinygltf::Material material;
  material.name = "default";
  material.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 0.8;
  model.materials.push_back(material);

  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh gltfMesh;
  gltfMesh.name = std::string(name);
  gltfMesh.primitives.push_back(std::move(primitive));
  model.meshes.push_back(std::move(gltfMesh));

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
