// The OBJ and glb writers' shading normals: "vn" lines and "f v//vn" faces in OBJ, a NORMAL
// attribute in glb with one glb vertex per (position, normal) pair of the corners, the glb's
// material, and both files as before for a mesh without normals.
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

#include "mesh/glb_writer.h"
#include "mesh/mesh.h"
#include "mesh/obj_writer.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

using Floats = std::array<float, 3>;

MeshVertex minus(const MeshVertex& a, const MeshVertex& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MeshVertex cross(const MeshVertex& u, const MeshVertex& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

double dot(const MeshVertex& u, const MeshVertex& v) {
  return u.x * v.x + u.y * v.y + u.z * v.z;
}

MeshVertex unit(const MeshVertex& v) {
  const double length = std::sqrt(dot(v, v));
  return {v.x / length, v.y / length, v.z / length};
}

// The triangle (a, b, c) or (a, c, b), whichever turns counter-clockwise seen from outward.
MeshTriangle facing(const Mesh& mesh, MeshTriangle t, const MeshVertex& outward) {
  const MeshVertex n = cross(minus(mesh.vertices[t.b], mesh.vertices[t.a]),
                             minus(mesh.vertices[t.c], mesh.vertices[t.a]));
  if (dot(n, outward) < 0) std::swap(t.b, t.c);
  return t;
}

// The unit cube with one normal a face: every edge a crease, three normals at each corner.
Mesh creasedCube() {
  Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.vertices.push_back({static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                             static_cast<double>((i >> 2) & 1)});
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const std::uint32_t bit = 1u << axis;
      const std::uint32_t u = 1u << ((axis + 1) % 3), v = 1u << ((axis + 2) % 3);
      const std::uint32_t base = side == 1 ? bit : 0u;
      MeshVertex outward{};
      (axis == 0 ? outward.x : axis == 1 ? outward.y : outward.z) = side == 1 ? 1.0 : -1.0;
      const auto normal = static_cast<std::uint32_t>(mesh.normals.size());
      mesh.normals.push_back(outward);
      for (const MeshTriangle t : {MeshTriangle{base, base + u, base + u + v},
                                   MeshTriangle{base, base + u + v, base + v}}) {
        mesh.triangles.push_back(facing(mesh, t, outward));
        mesh.cornerNormals.push_back({normal, normal, normal});
      }
    }
  }
  return mesh;
}

// A regular tetrahedron about the origin, each position with its own normal shared by the
// three faces there (normalLength 1: unit normals). With flatLastFace the last face has one
// normal of its own, a crease along its edges.
Mesh tetrahedron(double normalLength, bool flatLastFace) {
  Mesh mesh;
  mesh.vertices = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  for (const MeshVertex& p : mesh.vertices) {
    const MeshVertex n = unit(p);
    mesh.normals.push_back({n.x * normalLength, n.y * normalLength, n.z * normalLength});
  }
  for (const MeshTriangle t : {MeshTriangle{0, 1, 2}, MeshTriangle{0, 3, 1}, MeshTriangle{0, 2, 3},
                               MeshTriangle{1, 3, 2}}) {
    const MeshVertex& a = mesh.vertices[t.a];
    const MeshVertex& b = mesh.vertices[t.b];
    const MeshVertex& c = mesh.vertices[t.c];
    const MeshVertex centre{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
    mesh.triangles.push_back(facing(mesh, t, centre));
    mesh.cornerNormals.push_back(mesh.triangles.back());
  }
  if (flatLastFace) {
    const MeshTriangle& t = mesh.triangles.back();
    const MeshVertex& a = mesh.vertices[t.a];
    mesh.normals.push_back(unit(cross(minus(mesh.vertices[t.b], a), minus(mesh.vertices[t.c], a))));
    const auto n = static_cast<std::uint32_t>(mesh.normals.size() - 1);
    mesh.cornerNormals.back() = {n, n, n};
  }
  return mesh;
}

// A pyramid on a flat base of sides corners about the Y axis, each face with its own normal:
// the apex has one normal a side, the base's normal is at every base position.
Mesh pyramid(std::uint32_t sides) {
  Mesh mesh;
  mesh.vertices = {{0, 1, 0}, {0, 0, 0}};  // apex, base centre
  for (std::uint32_t i = 0; i < sides; ++i) {
    const double angle = 2.0 * 3.141592653589793 * static_cast<double>(i) / sides;
    mesh.vertices.push_back({std::cos(angle), 0, -std::sin(angle)});
  }
  mesh.normals.push_back({0, -1, 0});
  for (std::uint32_t i = 0; i < sides; ++i) {
    const std::uint32_t here = 2 + i, next = 2 + (i + 1) % sides;
    const MeshVertex& a = mesh.vertices[here];
    const MeshVertex& b = mesh.vertices[next];
    mesh.triangles.push_back(facing(mesh, {1, here, next}, {0, -1, 0}));
    mesh.cornerNormals.push_back({0, 0, 0});
    const MeshVertex outward{a.x + b.x, 0.5, a.z + b.z};
    const MeshTriangle side = facing(mesh, {0, here, next}, outward);
    mesh.triangles.push_back(side);
    const MeshVertex& p = mesh.vertices[side.a];
    mesh.normals.push_back(
        unit(cross(minus(mesh.vertices[side.b], p), minus(mesh.vertices[side.c], p))));
    const auto n = static_cast<std::uint32_t>(mesh.normals.size() - 1);
    mesh.cornerNormals.push_back({n, n, n});
  }
  return mesh;
}

Mesh withoutNormals(Mesh mesh) {
  mesh.normals.clear();
  mesh.cornerNormals.clear();
  return mesh;
}

// The same mesh with a first normal that no corner uses.
Mesh withUnusedNormal(Mesh mesh) {
  mesh.normals.insert(mesh.normals.begin(), MeshVertex{0, 1, 0});
  for (MeshTriangle& n : mesh.cornerNormals) {
    ++n.a;
    ++n.b;
    ++n.c;
  }
  return mesh;
}

// A strip of positions, three a triangle, each triangle once with normal 0; the first
// creasedCount positions' triangles again, reversed, with normal 1.
Mesh strip(std::uint32_t positions, std::uint32_t creasedCount) {
  Mesh mesh;
  for (std::uint32_t i = 0; i < positions; ++i)
    mesh.vertices.push_back({static_cast<double>(i) * 0.001, static_cast<double>(i % 3),
                             static_cast<double>(i % 7) * 0.5});
  mesh.normals = {{0, 0, 1}, {0, 0, -1}};
  for (std::uint32_t i = 0; i + 2 < positions; i += 3) {
    mesh.triangles.push_back({i, i + 1, i + 2});
    mesh.cornerNormals.push_back({0, 0, 0});
  }
  for (std::uint32_t i = 0; i + 2 < creasedCount; i += 3) {
    mesh.triangles.push_back({i, i + 2, i + 1});
    mesh.cornerNormals.push_back({1, 1, 1});
  }
  return mesh;
}

std::string objOf(const Mesh& mesh, const char* name) {
  std::string out;
  appendObj(mesh, name, out);
  return out;
}

// The parts of a glb the tests look at, read with tinygltf's loader.
struct Glb {
  std::vector<Floats> positions;
  std::vector<Floats> normals;  // empty without a NORMAL attribute
  std::vector<std::uint32_t> indices;
  int indexType = 0;
  std::vector<std::string> attributes;
  tinygltf::Material material;
};

std::vector<Floats> vec3s(const tinygltf::Model& model, int accessorIndex) {
  const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(accessorIndex));
  EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
  EXPECT_EQ(accessor.type, TINYGLTF_TYPE_VEC3);
  const tinygltf::BufferView& view =
      model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
  const auto& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
  const auto stride = static_cast<std::size_t>(accessor.ByteStride(view));
  std::vector<Floats> values(accessor.count);
  for (std::size_t i = 0; i < accessor.count; ++i)
    std::memcpy(values[i].data(), data.data() + view.byteOffset + accessor.byteOffset + stride * i,
                sizeof(Floats));
  return values;
}

Glb readGlb(const Mesh& mesh) {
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
  if (primitive.material >= 0)
    glb.material = model.materials.at(static_cast<std::size_t>(primitive.material));
  return glb;
}

Floats floatsOf(const MeshVertex& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

std::uint32_t corner(const MeshTriangle& t, std::size_t c) {
  return c == 0 ? t.a : c == 1 ? t.b : t.c;
}

// Each corner's glb vertex holds that corner's position (exact float32) and unit normal; every
// glb vertex is some corner's, ordered by the mesh's normal index and, within one normal, by
// the first corner using it.
void expectCornersKept(const Mesh& mesh, const Glb& glb) {
  ASSERT_EQ(glb.indices.size(), 3 * mesh.triangles.size());
  ASSERT_EQ(glb.normals.size(), glb.positions.size());
  constexpr std::size_t kUnused = ~std::size_t{0};
  std::vector<std::pair<std::uint32_t, std::size_t>> normalAndFirstUse(glb.positions.size(),
                                                                       {0, kUnused});
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint32_t index = glb.indices[3 * t + c];
      ASSERT_LT(index, glb.positions.size());
      const std::uint32_t normal = corner(mesh.cornerNormals[t], c);
      if (normalAndFirstUse[index].second == kUnused)
        normalAndFirstUse[index] = {normal, 3 * t + c};
      EXPECT_EQ(glb.positions[index], floatsOf(mesh.vertices[corner(mesh.triangles[t], c)]))
          << "triangle " << t << " corner " << c;
      const MeshVertex expected = unit(mesh.normals[normal]);
      const Floats& n = glb.normals[index];
      EXPECT_NEAR(n[0], expected.x, 1e-7) << "triangle " << t << " corner " << c;
      EXPECT_NEAR(n[1], expected.y, 1e-7) << "triangle " << t << " corner " << c;
      EXPECT_NEAR(n[2], expected.z, 1e-7) << "triangle " << t << " corner " << c;
    }
  }
  for (std::size_t i = 0; i < normalAndFirstUse.size(); ++i) {
    EXPECT_NE(normalAndFirstUse[i].second, kUnused) << "glb vertex " << i << " no corner uses";
    if (i > 0) {
      EXPECT_LT(normalAndFirstUse[i - 1], normalAndFirstUse[i]) << "glb vertex " << i;
    }
  }
}

TEST(WriterNormalsTest, ObjFacesNameNormalsOnlyWhenTheMeshHasThem) {
  Mesh creased;
  creased.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.5}};
  creased.triangles = {{0, 2, 1}, {0, 1, 3}};
  creased.normals = {{0, 0, -1}, {0, -0.6, 0.8}, {0, -1, 0}};
  creased.cornerNormals = {{0, 0, 0}, {2, 1, 2}};
  const std::string head =
      std::string("# ") + kProductName + " " + kProductVersion + ", millimetres, Y up\no pair\n";
  const std::string positions = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1.5\n";
  const struct {
    const char* what;
    Mesh mesh;
    std::string text;
  } cases[] = {
      {"with normals", creased,
       head + positions +
           "vn 0 0 -1\nvn 0 -0.6 0.8\nvn 0 -1 0\nf 1//1 3//1 2//1\nf 1//3 2//2 4//3\n"},
      {"without normals", withoutNormals(creased), head + positions + "f 1 3 2\nf 1 2 4\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(objOf(c.mesh, "pair"), c.text) << c.what;
}

// Every number of the "v" and "vn" lines reads back with strtod to the mesh's double.
TEST(WriterNormalsTest, ObjNumbersReadBackToTheMeshDoubles) {
  Mesh mesh;
  mesh.vertices = {{1.0 / 3.0, 0.1, -2.0 / 7.0},
                   {123456.789, -1e-7, 5e-324},
                   {static_cast<float>(0.3), 1e21, -0.0}};
  mesh.triangles = {{0, 1, 2}};
  mesh.normals = {unit({1, 2, 3}), unit({-0.1, 0.7, 1.0 / 3.0}), {0, 1, 0}};
  mesh.cornerNormals = {{0, 1, 2}};
  std::istringstream lines(objOf(mesh, "numbers"));
  std::vector<MeshVertex> vertices, normals;
  std::string line;
  while (std::getline(lines, line)) {
    const bool isVertex = line.rfind("v ", 0) == 0, isNormal = line.rfind("vn ", 0) == 0;
    if (!isVertex && !isNormal) continue;
    const char* p = line.c_str() + (isVertex ? 2 : 3);
    char* end = nullptr;
    std::array<double, 3> xyz{};
    for (double& value : xyz) {
      value = std::strtod(p, &end);
      ASSERT_NE(end, p) << line;
      p = end;
    }
    EXPECT_EQ(*p, '\0') << line;
    (isVertex ? vertices : normals).push_back({xyz[0], xyz[1], xyz[2]});
  }
  const auto expectSame = [](const std::vector<MeshVertex>& read,
                             const std::vector<MeshVertex>& written, const char* what) {
    ASSERT_EQ(read.size(), written.size()) << what;
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].x, written[i].x) << what << " " << i;
      EXPECT_EQ(read[i].y, written[i].y) << what << " " << i;
      EXPECT_EQ(read[i].z, written[i].z) << what << " " << i;
    }
  };
  expectSame(vertices, mesh.vertices, "v");
  expectSame(normals, mesh.normals, "vn");
}

TEST(WriterNormalsTest, GlbGivesEachPositionOneVertexPerNormal) {
  const struct {
    const char* what;
    Mesh mesh;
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
  const struct {
    std::uint32_t positions, creased;
    int indexType;
  } cases[] = {
      {45000, 20535, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},  // 65535 glb vertices
      {45000, 20538, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},    // 65538
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.creased);
    const Mesh mesh = strip(c.positions, c.creased);
    const Glb glb = readGlb(mesh);
    EXPECT_EQ(glb.positions.size(), std::size_t{c.positions} + c.creased);
    EXPECT_EQ(glb.indexType, c.indexType);
    expectCornersKept(mesh, glb);
  }
}

// White, not metal, rough: read back through the loader, which gives glTF's defaults
// (metallic 1, roughness 1) for factors the JSON leaves out.
TEST(WriterNormalsTest, GlbMaterialIsWhiteAndMatte) {
  for (const Mesh& mesh : {creasedCube(), withoutNormals(creasedCube())}) {
    const tinygltf::Material material = readGlb(mesh).material;
    EXPECT_EQ(material.name, "default");
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorFactor,
              (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    EXPECT_EQ(material.pbrMetallicRoughness.roughnessFactor, 0.8);
  }
}

// A mesh without normals keeps its own vertices and triangles and gets no NORMAL.
TEST(WriterNormalsTest, GlbWithoutNormalsHasThePositionsAndTriangles) {
  const Mesh mesh = withoutNormals(tetrahedron(1.0, true));
  const Glb glb = readGlb(mesh);
  EXPECT_EQ(glb.attributes, (std::vector<std::string>{"POSITION"}));
  EXPECT_TRUE(glb.normals.empty());
  ASSERT_EQ(glb.positions.size(), mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    EXPECT_EQ(glb.positions[i], floatsOf(mesh.vertices[i])) << i;
  ASSERT_EQ(glb.indices.size(), 3 * mesh.triangles.size());
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(glb.indices[3 * t + c], corner(mesh.triangles[t], c)) << t;
}

}  // namespace
}  // namespace clayvane
