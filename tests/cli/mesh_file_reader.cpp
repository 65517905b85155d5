// The readers follow each format's own definition, not the exporter's code.
#include "mesh_file_reader.h"
#include "support/child_process.h"

#include <tiny_gltf.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace clayvane::test {
namespace {

// Puts four little-endian bytes together from the last to the first, so the result doesn't depend
// on the host's byte order: 00 00 80 3F becomes 0x3F800000, which is 1.0. The cast to unsigned
// char stops bytes from 0x80 up being sign-extended into the higher bits. The caller must make
// sure that four bytes exist at the offset.
float floatAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i)
    bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t u32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return v;
}

// STL is Z up: the file's (X, Y, Z) is the Y-up point (X, Z, -Y).
Point3 fromZUp(double x, double y, double z) {
  // Negating a zero y gives -0.0, and adding 0.0 turns that into plain 0.0, so points on that
  // plane carry no negative zero.
  return {x, z, -y + 0.0};
}

// Needs vertices and faces to be filled in already. The indices go through at(), so one out of
// range throws instead of reading past the vertices.
void fillCorners(ReadMesh& mesh, double unit) {
  for (const auto& f : mesh.faces) {
    std::array<Point3, 3> t;
    for (int i = 0; i < 3; ++i) {
      const Point3& p = mesh.vertices.at(f[static_cast<std::size_t>(i)]);
      t[static_cast<std::size_t>(i)] = {p[0] * unit, p[1] * unit, p[2] * unit};
    }
    mesh.triangles.push_back(t);
  }
}

// A 1-based OBJ index of one of count items, as a 0-based index.
bool objIndex(const std::string& text, std::size_t count, std::uint32_t& index) {
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: an empty string, a sign or trailing characters fail. With a
  // count of 3, "3" gives index 2, while "0" and "4" are refused, and with a count of 0 nothing
  // passes. On failure the index is left unchanged.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < 1 ||
      value > count)
    return false;
  index = static_cast<std::uint32_t>(value - 1);
  return true;
}

}  // namespace

ReadMesh readBinaryStl(const std::string& bytes) {
  ReadMesh mesh;
  if (bytes.size() < 84) {
    mesh.error = "shorter than the header";
    return mesh;
  }
  mesh.header = bytes.substr(0, 80);
  const std::uint32_t count = u32At(bytes, 80);
  // Widening the count before multiplying keeps a large one from wrapping at 32 bits. A file of 72
  // triangles must be exactly 84 + 3600 = 3684 bytes, and once this holds every read in the loop
  // stays inside the string.
  if (bytes.size() != 84 + 50 * std::size_t{count}) {
    mesh.error = "size does not match the triangle count";
    return mesh;
  }
  for (std::uint32_t t = 0; t < count; ++t) {
    // Each 50-byte record holds a 12-byte normal, three 12-byte corners and two attribute bytes,
    // so corner 1 starts at byte 24 and the attribute at byte 48.
    const std::size_t at = 84 + 50 * std::size_t{t};
    mesh.normals.push_back({floatAt(bytes, at), floatAt(bytes, at + 4), floatAt(bytes, at + 8)});
    std::array<Point3, 3> tri;
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t p = at + 12 + 12 * c;
      tri[c] = fromZUp(floatAt(bytes, p), floatAt(bytes, p + 4), floatAt(bytes, p + 8));
    }
    mesh.triangles.push_back(tri);
    if (bytes[at + 48] != 0 || bytes[at + 49] != 0) {
      mesh.error = "attribute bytes are not zero";
      return mesh;
    }
  }
  mesh.ok = true;
  return mesh;
}

// Reads word by word, so indentation and line breaks don't matter, but the solid's name has to be
// a single word. Success is set only at an endsolid that repeats that name.
ReadMesh readAsciiStl(const std::string& text) {
  ReadMesh mesh;
  std::istringstream in(text);
  std::string word;
  in >> word;
  if (word != "solid") {
    mesh.error = "no solid line";
    return mesh;
  }
  in >> mesh.name;
  while (in >> word) {
    if (word == "endsolid") {
      std::string name;
      in >> name;
      mesh.ok = name == mesh.name;
      if (!mesh.ok) mesh.error = "endsolid names another solid";
      return mesh;
    }
    // Any other word leaves the loop and ends in the same error as text that stops early.
    if (word != "facet") break;
    Point3 n;
    in >> word >> n[0] >> n[1] >> n[2];
    mesh.normals.push_back(n);
    in >> word >> word;  // outer loop
    std::array<Point3, 3> tri;
    for (auto& corner : tri) {
      std::string x, y, z;
      in >> word >> x >> y >> z;
      // An STL number is a 32-bit float: read as one, not rounded twice through a double.
      corner = fromZUp(std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr),
                       std::strtof(z.c_str(), nullptr));
    }
    in >> word >> word;  // endloop endfacet
    mesh.triangles.push_back(tri);
  }
  mesh.error = "no endsolid line";
  return mesh;
}

// Indices are checked against the vertices and normals read so far, so a face must come after the
// lines it refers to. On an error the mesh is returned with ok false and whatever was read before
// it.
ReadMesh readObj(const std::string& text) {
  ReadMesh mesh;
  std::istringstream in(text);
  std::string line;
  // Holds the form of the previous face, and means something only once there is one.
  bool facesNameNormals = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "o") {
      fields >> mesh.name;
    } else if (kind == "v" || kind == "vn") {
      Point3 p;
      if (!(fields >> p[0] >> p[1] >> p[2])) {
        mesh.error = "not three numbers: " + line;
        return mesh;
      }
      (kind == "v" ? mesh.vertices : mesh.shadingNormals).push_back(p);
    } else if (kind == "f") {
      // Each corner is "v" or "v//vn"; one face uses one form, and so do all faces.
      std::array<std::uint32_t, 3> face{}, normal{};
      int withNormal = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        std::string corner;
        // A face with fewer than three corners leaves this string empty, which objIndex refuses,
        // so it is reported as an index error.
        fields >> corner;
        const std::size_t slashes = corner.find("//");
        const bool named = slashes != std::string::npos;
        withNormal += named ? 1 : 0;
        // Without slashes the length is npos and the whole text is taken; "7//3" gives vertex 7
        // and normal 3. A form with a texture index, such as "7/2/3", contains no double slash and
        // fails as a number.
        const std::string vertexText = corner.substr(0, slashes);
        if (!objIndex(vertexText, mesh.vertices.size(), face[c]) ||
            (named &&
             !objIndex(corner.substr(slashes + 2), mesh.shadingNormals.size(), normal[c]))) {
          mesh.error = "face index out of range: " + line;
          return mesh;
        }
      }
      std::string rest;
      if (fields >> rest) {
        mesh.error = "not a triangle: " + line;
        return mesh;
      }
      // One or two corners with normals mix forms inside a face; the second test compares the face
      // with those before it and is skipped for the first. This keeps faceNormals either empty or
      // the same length as faces.
      if ((withNormal != 0 && withNormal != 3) ||
          (!mesh.faces.empty() && facesNameNormals != (withNormal == 3))) {
        mesh.error = "faces mix corners with and without normals: " + line;
        return mesh;
      }
      facesNameNormals = withNormal == 3;
      mesh.faces.push_back(face);
      if (facesNameNormals) mesh.faceNormals.push_back(normal);
    } else if (!kind.empty() && kind[0] != '#') {
      mesh.error = "unexpected line: " + line;
      return mesh;
    }
  }
  fillCorners(mesh, 1.0);
  mesh.ok = true;
  return mesh;
}

ReadMesh readGlb(const std::string& bytes) {
  ReadMesh mesh;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string warning;
  if (!loader.LoadBinaryFromMemory(&model, &mesh.error, &warning,
                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()))) {
    return mesh;
  }
  // Besides fixing the expected structure, this makes the [0] lookups below valid.
  if (model.meshes.size() != 1 || model.nodes.size() != 1 ||
      model.meshes[0].primitives.size() != 1) {
    mesh.error = "not one node with one mesh of one primitive";
    return mesh;
  }
  mesh.header = model.asset.generator;
  mesh.name = model.nodes[0].name;
  const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
  const tinygltf::Accessor& positions =
      model.accessors.at(static_cast<std::size_t>(primitive.attributes.at("POSITION")));
  // These are the bounds the file declares, kept apart from the values read so that a test can
  // compare the two.
  mesh.positionMin = positions.minValues;
  mesh.positionMax = positions.maxValues;
  const auto vec3s = [&](const tinygltf::Accessor& accessor, std::vector<Point3>& to) {
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        accessor.type != TINYGLTF_TYPE_VEC3) {
      mesh.error = "an attribute that is not float32 VEC3";
      return false;
    }
    const tinygltf::BufferView& view =
        model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    const auto& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
    const std::string blob(data.begin(), data.end());
    const int byteStride = accessor.ByteStride(view);
    // The loader gives the packed size, 12 for these values, when the view sets no stride, and a
    // negative number for an invalid one. The test has to come before the cast, which would turn a
    // negative into a huge step.
    if (byteStride < 12) {
      mesh.error = "an attribute's stride is shorter than its values";
      return false;
    }
    const auto stride = static_cast<std::size_t>(byteStride);
    for (std::size_t i = 0; i < accessor.count; ++i) {
      const std::size_t at = view.byteOffset + accessor.byteOffset + stride * i;
      to.push_back({floatAt(blob, at), floatAt(blob, at + 4), floatAt(blob, at + 8)});
    }
    return true;
  };
  if (!vec3s(positions, mesh.vertices)) return mesh;
  const auto normal = primitive.attributes.find("NORMAL");
  if (normal != primitive.attributes.end()) {
    const tinygltf::Accessor& normals =
        model.accessors.at(static_cast<std::size_t>(normal->second));
    // One index picks both a position and its normal, so the two lists must be equally long.
    if (normals.count != positions.count) {
      mesh.error = "NORMAL and POSITION counts differ";
      return mesh;
    }
    if (!vec3s(normals, mesh.vertexNormals)) return mesh;
  }
  // A negative index means that the primitive names no material, and the defaults in ReadMesh then
  // stay.
  if (primitive.material >= 0) {
    const tinygltf::Material& material =
        model.materials.at(static_cast<std::size_t>(primitive.material));
    mesh.materialName = material.name;
    mesh.baseColorFactor = material.pbrMetallicRoughness.baseColorFactor;
    mesh.metallicFactor = material.pbrMetallicRoughness.metallicFactor;
    mesh.roughnessFactor = material.pbrMetallicRoughness.roughnessFactor;
  }
  const tinygltf::Accessor& indices =
      model.accessors.at(static_cast<std::size_t>(primitive.indices));
  mesh.indexComponentType = indices.componentType;
  const tinygltf::BufferView& iv =
      model.bufferViews.at(static_cast<std::size_t>(indices.bufferView));
  const auto& indexData = model.buffers.at(static_cast<std::size_t>(iv.buffer)).data;
  const std::string blob(indexData.begin(), indexData.end());
  const std::size_t size = indices.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2 : 4;
  // Adding to t instead of subtracting from the unsigned count keeps a count below 2 from wrapping
  // round.
  for (std::size_t t = 0; t + 2 < indices.count; t += 3) {
    std::array<std::uint32_t, 3> f;
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t at = iv.byteOffset + indices.byteOffset + size * (t + c);
      f[c] = size == 2 ? static_cast<std::uint32_t>(static_cast<unsigned char>(blob[at]) |
                                                    (static_cast<unsigned char>(blob[at + 1]) << 8))
                       : u32At(blob, at);
    }
    mesh.faces.push_back(f);
  }
  // Only the triangles are converted; the vertices stay in metres, as stored.
  fillCorners(mesh, 1000.0);  // metres to millimetres
  mesh.ok = true;
  return mesh;
}

// Each triangle adds the signed volume of the tetrahedron it forms with the origin. Over a closed
// surface wound outwards the parts beyond the solid cancel, wherever the origin lies; reversed
// winding gives a negative volume. The triangle (1,0,0), (0,1,0), (0,0,1) adds 1/6. The area is
// half the length of the cross product of two edges, so winding doesn't affect it.
SoupMeasures measureTriangles(const std::vector<std::array<Point3, 3>>& triangles) {
  SoupMeasures m;
  for (const auto& [a, b, c] : triangles) {
    m.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
    const Point3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Point3 v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Point3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    m.area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
  }
  return m;
}

// The error text is appended after all of the standard output, so the order in which the program
// wrote them is not kept. The program runs in the caller's working directory, against which
// relative arguments are resolved.
CommandResult runCommand(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
  const ChildRun child = runChild(program, args, std::filesystem::current_path());
  return {child.exitCode, child.out + child.err};
}

}  // namespace clayvane::test
