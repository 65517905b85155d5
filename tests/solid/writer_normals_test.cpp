// The glb writer's shading normals: a NORMAL attribute with one glb vertex per (position,
// normal) pair of the corners, the glb's material, and the file as before for a mesh without
// normals.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solid/glb_writer.h"
#include "solid/solid.h"
#include "shaded_meshes.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

using namespace shaded_meshes;

// The parts of a glb the tests look at, read with tinygltf's loader.
struct Glb {
  // Entry i of positions and entry i of normals describe the same glb vertex, so the two have
  // equal length when there are normals.
  std::vector<Floats> positions;
  std::vector<Floats> normals;  // empty without a NORMAL attribute
  // Three entries in a row make one triangle; 16-bit indices are widened on reading.
  std::vector<std::uint32_t> indices;
  // The glTF component type the file stores, kept because widening hides it.
  int indexType = 0;
  // In the order of the loader's map, which sorts by name, so NORMAL comes before POSITION
  // whatever order the file has.
  std::vector<std::string> attributes;
  // Stays default-constructed when the primitive names no material.
  tinygltf::Material material;
};

// Follows the accessor to its buffer view and that to its buffer. The at() calls throw on an index
// out of range, which fails the test instead of reading stray memory.
std::vector<Floats> vec3s(const tinygltf::Model& model, int accessorIndex) {
  const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(accessorIndex));
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
  EXPECT_EQ(accessor.type, TINYGLTF_TYPE_VEC3);
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
  const auto& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
  // The view's own stride or, when it gives none, the size of one element, so packed and
  // interleaved data both read correctly.
  const auto stride = static_cast<std::size_t>(accessor.ByteStride(view));
  std::vector<Floats> values(accessor.count);
  // Copied as bytes because the data is a plain byte array; each element is three floats with no
  // padding.
  for (std::size_t i = 0; i < accessor.count; ++i)
    std::memcpy(values[i].data(), data.data() + view.byteOffset + accessor.byteOffset + stride * i,
                sizeof(Floats));
  return values;
}

// Writes the mesh to memory and parses it with a loader that shares no code with the writer, so a
// slip in the format cannot cancel itself out. On a load failure the result is empty, with the
// test already marked as failed.
Glb readGlb(const Solid& mesh) {
  std::string bytes, reason;
  EXPECT_TRUE(appendGlb(mesh, "solid", bytes, reason)) << reason;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  Glb glb;
  const bool loaded = loader.LoadBinaryFromMemory(
      &model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<unsigned int>(bytes.size()));
  EXPECT_TRUE(loaded) << error;
  // The code below takes mesh 0 and primitive 0 without further checks, so any other shape must
  // stop here.
  if (!loaded || model.meshes.size() != 1 || model.meshes[0].primitives.size() != 1) {
    ADD_FAILURE() << "not one mesh of one primitive";
    return glb;
  }
  const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
  for (const auto& [name, accessor] : primitive.attributes) glb.attributes.push_back(name);
  glb.positions = vec3s(model, primitive.attributes.at("POSITION"));
  if (primitive.attributes.count("NORMAL") != 0)
    glb.normals = vec3s(model, primitive.attributes.at("NORMAL"));
  const tinygltf::Accessor& indices =
      model.accessors.at(static_cast<std::size_t>(primitive.indices));
  glb.indexType = indices.componentType;
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(indices.bufferView));
  const unsigned char* at = model.buffers.at(static_cast<std::size_t>(view.buffer)).data.data() +
                            view.byteOffset + indices.byteOffset;
  for (std::size_t i = 0; i < indices.count; ++i) {
    // Only the two widths the tests expect are told apart: anything but unsigned short is read as
    // four bytes.
    if (glb.indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t index;
      std::memcpy(&index, at + 2 * i, sizeof index);
      glb.indices.push_back(index);
    } else {
      std::uint32_t index;
      std::memcpy(&index, at + 4 * i, sizeof index);
      glb.indices.push_back(index);
    }
  }
  // The loader gives -1 for a primitive without a material.
  if (primitive.material >= 0)
    glb.material = model.materials.at(static_cast<std::size_t>(primitive.material));
  return glb;
}

// Narrows each double to the nearest float, so positions can be compared for exact equality.
Floats floatsOf(const SolidVertex& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Serves position triangles and cornerNormals alike, as both hold their indices in a, b and c.
std::uint32_t corner(const SolidTriangle& t, std::size_t c) {
  return c == 0 ? t.a : c == 1 ? t.b : t.c;
}

// Each corner's glb vertex holds that corner's position (exact float32) and unit normal; every
// glb vertex is some corner's, ordered by the mesh's normal index and, within one normal, by
// the first corner using it.
void expectCornersKept(const Solid& mesh, const Glb& glb) {
  // Both sizes are asserted because the loops index these arrays by each other's counts.
  ASSERT_EQ(glb.indices.size(), 3 * mesh.triangles.size());
  ASSERT_EQ(glb.normals.size(), glb.positions.size());
  constexpr std::size_t kUnused = ~std::size_t{0};
  // One entry for each glb vertex: the mesh's normal index, then the number of the first corner
  // that uses it. Pairs compare by the first member and then the second, which is the order wanted
  // of the vertices.
  std::vector<std::pair<std::uint32_t, std::size_t>> normalAndFirstUse(glb.positions.size(),
                                                                       {0, kUnused});
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint32_t index = glb.indices[3 * t + c];
      ASSERT_LT(index, glb.positions.size());
      const std::uint32_t normal = corner(mesh.cornerNormals[t], c);
      // Corners are visited in rising order, so the first one seen is the lowest. Corner 1 of
      // triangle 2, for example, is number 3 * 2 + 1 = 7.
      if (normalAndFirstUse[index].second == kUnused)
        normalAndFirstUse[index] = {normal, 3 * t + c};
      EXPECT_EQ(glb.positions[index], floatsOf(mesh.vertices[corner(mesh.triangles[t], c)]))
          << "triangle " << t << " corner " << c;
      // The mesh may hold normals of other lengths, such as 2.5 in one case below, while the file
      // must hold unit ones.
      const SolidVertex expected = unit(mesh.normals[normal]);
      const Floats& n = glb.normals[index];
      // Rounding a component of at most 1 to float moves it by less than 1e-7, so a larger
      // difference is not rounding.
      EXPECT_NEAR(n[0], expected.x, 1e-7) << "triangle " << t << " corner " << c;
      EXPECT_NEAR(n[1], expected.y, 1e-7) << "triangle " << t << " corner " << c;
      EXPECT_NEAR(n[2], expected.z, 1e-7) << "triangle " << t << " corner " << c;
    }
  }
  for (std::size_t i = 0; i < normalAndFirstUse.size(); ++i) {
    // A vertex still unused here would be dead weight in the file, for instance one written for a
    // normal that no corner names.
    EXPECT_NE(normalAndFirstUse[i].second, kUnused) << "glb vertex " << i << " no corner uses";
    if (i > 0) {
      // Strictly less, so two vertices can never share both normal and first corner.
      EXPECT_LT(normalAndFirstUse[i - 1], normalAndFirstUse[i]) << "glb vertex " << i;
    }
  }
}

// The counts follow from the shapes. A cube has 8 corners with 3 face normals each, so 24. The
// pyramid has 3 vertices for each of 40 sides and 41 on its base, so 120 + 41 = 161. The cases
// with an unused normal must give the same count as without it.
TEST(WriterNormalsTest, GlbGivesEachPositionOneVertexPerNormal) {
  const struct {
    const char* what;
    Solid mesh;
    std::size_t glbVertices;
  } cases[] = {
      {"creased cube", creasedCube(), 24},                        // three faces at each corner
      {"smooth tetrahedron", tetrahedron(1.0, false), 4},         // one normal a position
      {"tetrahedron, one flat face", tetrahedron(1.0, true), 7},  // 4 smooth + 3 on the face
      {"normals of length 2.5", tetrahedron(2.5, false), 4},      // written unit length
      {"pyramid of 40 sides", pyramid(40), 161},                  // 3 a side, the base's 41
      {"smooth, a normal unused", withUnusedNormal(tetrahedron(1.0, false)), 4},
      {"creased, a normal unused", withUnusedNormal(creasedCube()), 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Glb glb = readGlb(c.mesh);
    EXPECT_EQ(glb.attributes, (std::vector<std::string>{"NORMAL", "POSITION"}));
    EXPECT_EQ(glb.positions.size(), c.glbVertices);
    // Compares exact floats: the set ends smaller than the vertex list if any pair was written
    // twice.
    std::set<std::pair<Floats, Floats>> distinct;
    for (std::size_t i = 0; i < glb.normals.size(); ++i) {
      const Floats& n = glb.normals[i];
      EXPECT_NEAR(std::hypot(static_cast<double>(n[0]), static_cast<double>(n[1]),
                             static_cast<double>(n[2])),
                  1.0, 1e-6)
          << "glb vertex " << i;
      distinct.insert({glb.positions[i], n});
    }
    EXPECT_EQ(distinct.size(), glb.positions.size()) << "a (position, normal) pair twice";
    expectCornersKept(c.mesh, glb);
  }
}

// uint16 indices while the glb's vertices, not the mesh's positions, number at most 65535.
TEST(WriterNormalsTest, GlbIndexWidthFollowsTheGlbVertexCount) {
  // 45000 + 20535 = 65535 vertices have 65534 as their highest index, which leaves out 65535, the
  // 16-bit value glTF reserves for primitive restart. Both cases have the same 45000 positions, so
  // a width chosen from the position count would fail the second.
  const struct {
    std::uint32_t positions, creased;
    int indexType;
  } cases[] = {
      {45000, 20535, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},  // 65535 glb vertices
      {45000, 20538, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},    // 65538
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.creased);
    const Solid mesh = strip(c.positions, c.creased);
    const Glb glb = readGlb(mesh);
    EXPECT_EQ(glb.positions.size(), std::size_t{c.positions} + c.creased);
    EXPECT_EQ(glb.indexType, c.indexType);
    expectCornersKept(mesh, glb);
  }
}

// White, not metal, rough: read back through the loader, which gives glTF's defaults
// (metallic 1, roughness 1) for factors the JSON leaves out.
TEST(WriterNormalsTest, GlbMaterialIsWhiteAndMatte) {
  // The material must not depend on whether the mesh has normals, so both forms are checked.
  for (const Solid& mesh : {creasedCube(), withoutNormals(creasedCube())}) {
    const tinygltf::Material material = readGlb(mesh).material;
    EXPECT_EQ(material.name, "default");
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorFactor,
              (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    // Metallic 0 and roughness 0.8 differ from the defaults, so they pass only if the file states
    // them. The white base colour is itself the default and passes either way.
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    EXPECT_EQ(material.pbrMetallicRoughness.roughnessFactor, 0.8);
  }
}

// A mesh without normals keeps its own vertices and triangles and gets no NORMAL.
TEST(WriterNormalsTest, GlbWithoutNormalsHasThePositionsAndTriangles) {
  // With its normals this mesh would need 7 glb vertices, because of the flat face; without them
  // it must keep its 4.
  const Solid mesh = withoutNormals(tetrahedron(1.0, true));
  const Glb glb = readGlb(mesh);
  EXPECT_EQ(glb.attributes, (std::vector<std::string>{"POSITION"}));
  EXPECT_TRUE(glb.normals.empty());
  ASSERT_EQ(glb.positions.size(), mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    EXPECT_EQ(glb.positions[i], floatsOf(mesh.vertices[i])) << i;
  ASSERT_EQ(glb.indices.size(), 3 * mesh.triangles.size());
  // Indices are compared corner by corner, so a triangle that starts at another corner or winds
  // the other way fails too.
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(glb.indices[3 * t + c], corner(mesh.triangles[t], c)) << t;
}

}  // namespace
}  // namespace clayvane
