// The glb container through tinygltf: the binary buffer holds the positions, then the shading
// normals, then the indices. glTF gives each vertex one normal, so the glb's vertices are the
// distinct (position, normal) pairs of the triangles' corners.
#include "solid/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <streambuf>

#include "text/product_info.h"

namespace clayvane {
namespace {

// Below 65535, since that value restarts primitives in some graphics interfaces.
constexpr std::size_t kMaxShortIndexVertices = 65535;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The glb's vertices of a mesh with normals: the distinct (position, normal) pairs of the
// corners, ordered by normal, and those of one normal by first use (triangles in order, corners
// a, b, c).
struct GlbVertices {
  // Where every normal is at one position and used (as along smooth surfaces and on each side
  // of a crease), glb vertex k is normal k and a corner's glb vertex is its normal index.
  bool byNormal = false;
  std::vector<std::uint32_t> position;  // the mesh position of each glb vertex
  std::vector<std::uint32_t> normal;    // its mesh normal, unless byNormal
  std::vector<std::uint32_t> ofCorner;  // each corner's glb vertex, unless byNormal
};

// Where normals are shared by several positions: each pair found through the shorter of its
// position's and its normal's chain of pairs, so that neither a point with many normals (a
// tip on the axis) nor a normal at many points (a flat face) makes the work quadratic.
void splitSharedNormals(const Solid& mesh, GlbVertices& glb) {
  struct Chain {
    std::uint32_t first = kNone;
    std::uint32_t count = 0;
  };
  struct Pair {
    std::uint32_t position, normal, nextAtPosition, nextOfNormal;
  };
  std::vector<Chain> atPosition(mesh.vertices.size()), ofNormal(mesh.normals.size());
  std::vector<Pair> pairs;
  pairs.reserve(std::min(3 * mesh.triangles.size(), mesh.vertices.size() + mesh.normals.size()));
  const auto pairOf = [&](std::uint32_t position, std::uint32_t normal) {
    Chain& p = atPosition[position];
    Chain& n = ofNormal[normal];
    if (p.count <= n.count) {
      for (std::uint32_t at = p.first; at != kNone; at = pairs[at].nextAtPosition)
        if (pairs[at].normal == normal) return at;
    } else {
      for (std::uint32_t at = n.first; at != kNone; at = pairs[at].nextOfNormal)
        if (pairs[at].position == position) return at;
    }
    const auto added = static_cast<std::uint32_t>(pairs.size());
    pairs.push_back({position, normal, p.first, n.first});
    p = {added, p.count + 1};
    n = {added, n.count + 1};
    return added;
  };
  glb.ofCorner.resize(3 * mesh.triangles.size());
  std::uint32_t* out = glb.ofCorner.data();
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const SolidTriangle& t = mesh.triangles[i];
    const SolidTriangle& n = mesh.cornerNormals[i];
    *out++ = pairOf(t.a, n.a);
    *out++ = pairOf(t.b, n.b);
    *out++ = pairOf(t.c, n.c);
  }
  // Ordered by normal, keeping first use within one: each normal's pairs start after those of
  // the normals before it.
  std::vector<std::uint32_t> nextSlot(mesh.normals.size());
  std::uint32_t slot = 0;
  for (std::size_t k = 0; k < nextSlot.size(); ++k) {
    nextSlot[k] = slot;
    slot += ofNormal[k].count;
  }
  std::vector<std::uint32_t> glbOfPair(pairs.size());
  glb.position.resize(pairs.size());
  glb.normal.resize(pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const std::uint32_t index = nextSlot[pairs[k].normal]++;
    glbOfPair[k] = index;
    glb.position[index] = pairs[k].position;
    glb.normal[index] = pairs[k].normal;
  }
  for (std::uint32_t& corner : glb.ofCorner) corner = glbOfPair[corner];
}

GlbVertices splitAtCreases(const Solid& mesh) {
  GlbVertices glb;
  // The position of each normal's corners, and whether any normal is at two: no branch a
  // corner, the common case being decided by one test at the end.
  std::vector<std::uint32_t> owner(mesh.normals.size(), kNone);
  unsigned shared = 0;
  const auto note = [&](std::uint32_t position, std::uint32_t normal) {
    const std::uint32_t before = owner[normal];
    shared |= static_cast<unsigned>((before != kNone) & (before != position));
    owner[normal] = position;
  };
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const SolidTriangle& t = mesh.triangles[i];
    const SolidTriangle& n = mesh.cornerNormals[i];
    note(t.a, n.a);
    note(t.b, n.b);
    note(t.c, n.c);
  }
  if (shared != 0 || std::find(owner.begin(), owner.end(), kNone) != owner.end()) {
    splitSharedNormals(mesh, glb);
  } else {
    glb.byNormal = true;
    glb.position = std::move(owner);
  }
  return glb;
}

// Stores value's bytes at to, giving the end. One value at a time: a small array copied as a
// whole is read back in wider pieces than it was stored, which stalls the processor.
template <typename Value>
unsigned char* put(unsigned char* to, Value value) {
  std::memcpy(to, &value, sizeof value);
  return to + sizeof value;
}

// count float32 positions, positionAt(i) giving the mesh vertex of glb vertex i; min and max
// of the float32 values, as the accessor states them.
template <typename PositionAt>
void appendPositions(std::size_t count, PositionAt positionAt, std::vector<unsigned char>& data,
                     std::vector<double>& min, std::vector<double>& max) {
  const std::size_t start = data.size();
  data.resize(start + 12 * count);
  unsigned char* p = data.data() + start;
  // Six running values rather than arrays, so that they stay in registers.
  float loX = 0, loY = 0, loZ = 0, hiX = 0, hiY = 0, hiZ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SolidVertex& v = positionAt(i);
    const auto x = static_cast<float>(v.x), y = static_cast<float>(v.y),
               z = static_cast<float>(v.z);
    p = put(put(put(p, x), y), z);
    if (i == 0) {
      loX = hiX = x;
      loY = hiY = y;
      loZ = hiZ = z;
    }
    loX = std::min(loX, x);
    loY = std::min(loY, y);
    loZ = std::min(loZ, z);
    hiX = std::max(hiX, x);
    hiY = std::max(hiY, y);
    hiZ = std::max(hiZ, z);
  }
  min = {loX, loY, loZ};
  max = {hiX, hiY, hiZ};
}

// The normal as float32, scaled to unit length in double first when it is not.
void appendUnitFloats(const SolidVertex& n, unsigned char* to) {
  const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
  // A unit vector in doubles squares to within a few units in the last place of 1.
  const double scale =
      std::fabs(squared - 1.0) <= 1e-15 || squared == 0.0 ? 1.0 : 1.0 / std::sqrt(squared);
  to = put(to, static_cast<float>(n.x * scale));
  to = put(to, static_cast<float>(n.y * scale));
  put(to, static_cast<float>(n.z * scale));
}

void appendNormals(const Solid& mesh, const GlbVertices& glb, std::vector<unsigned char>& data) {
  const std::size_t count = glb.position.size();
  const std::size_t start = data.size();
  data.resize(start + 12 * count);
  unsigned char* p = data.data() + start;
  for (std::size_t i = 0; i < count; ++i, p += 12)
    appendUnitFloats(mesh.normals[glb.byNormal ? i : glb.normal[i]], p);
}

// Three indices a triangle, cornersOf(t) giving the glb vertices of triangle t's corners.
template <typename Index, typename CornersOf>
void appendIndices(std::size_t triangles, CornersOf cornersOf, std::vector<unsigned char>& data) {
  const std::size_t start = data.size();
  data.resize(start + 3 * sizeof(Index) * triangles);
  unsigned char* p = data.data() + start;
  for (std::size_t t = 0; t < triangles; ++t) {
    for (const std::uint32_t corner : cornersOf(t)) p = put(p, static_cast<Index>(corner));
  }
}

template <typename Index>
void appendIndices(const Solid& mesh, bool withNormals, const GlbVertices& glb,
                   std::vector<unsigned char>& data) {
  const std::size_t triangles = mesh.triangles.size();
  const auto cornersOf = [](const SolidTriangle& t) { return std::array{t.a, t.b, t.c}; };
  if (!withNormals) {
    appendIndices<Index>(
        triangles, [&](std::size_t t) { return cornersOf(mesh.triangles[t]); }, data);
  } else if (glb.byNormal) {
    appendIndices<Index>(
        triangles, [&](std::size_t t) { return cornersOf(mesh.cornerNormals[t]); }, data);
  } else {
    appendIndices<Index>(
        triangles,
        [&](std::size_t t) {
          const std::uint32_t* c = glb.ofCorner.data() + 3 * t;
          return std::array{c[0], c[1], c[2]};
        },
        data);
  }
}

// A stream buffer that appends to a string, so that tinygltf's bytes land in the output
// without a string stream's growth and final copies.
class AppendBuffer : public std::streambuf {
 public:
  explicit AppendBuffer(std::string& out) : out_(out) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    out_.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      out_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  std::string& out_;
};

tinygltf::BufferView viewOf(std::size_t offset, std::size_t length, int target) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = length;
  view.target = target;
  return view;
}

}  // namespace

bool appendGlb(const Solid& mesh, std::string_view name, std::string& out, std::string& reason) {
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
  buffer.data.reserve(12 * vertexCount * (withNormals ? 2 : 1) +
                      (shortIndices ? 2 : 4) * cornerCount);
  std::vector<double> min, max;
  if (withNormals) {
    appendPositions(
        vertexCount,
        [&](std::size_t i) -> const SolidVertex& { return mesh.vertices[glb.position[i]]; },
        buffer.data, min, max);
  } else {
    appendPositions(
        vertexCount, [&](std::size_t i) -> const SolidVertex& { return mesh.vertices[i]; },
        buffer.data, min, max);
  }
  const std::size_t positionBytes = buffer.data.size();
  if (withNormals) appendNormals(mesh, glb, buffer.data);
  const std::size_t normalBytes = buffer.data.size() - positionBytes;
  if (shortIndices) {
    appendIndices<std::uint16_t>(mesh, withNormals, glb, buffer.data);
  } else {
    appendIndices<std::uint32_t>(mesh, withNormals, glb, buffer.data);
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

  // out is left as it was unless the whole container is written.
  const std::size_t start = out.size();
  AppendBuffer appended(out);
  std::ostream stream(&appended);
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream) {
    out.resize(start);
    reason = "the glb container could not be written";
    return false;
  }
  return true;
}

}  // namespace clayvane
