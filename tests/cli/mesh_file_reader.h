// Independent readers of the mesh files the exporter writes (binary and ASCII STL, OBJ, glb
// through tinygltf's loader), giving triangles in one frame: Y up, millimetres.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace clayvane::test {

using Point3 = std::array<double, 3>;

// What a file holds. For glb, vertices are the glb's own: a position shared by triangles that
// meet at a crease appears once per normal, and faces index those glb vertices.
struct ReadMesh {
  bool ok = false;
  std::string error;
  std::vector<Point3> vertices;                     // shared vertices (OBJ, glb)
  std::vector<std::array<std::uint32_t, 3>> faces;  // indices into vertices (OBJ, glb)
  std::vector<std::array<Point3, 3>> triangles;     // corners, Y up, millimetres
  std::vector<Point3> normals;                      // STL facet normals as stored (Z up)
  std::string name;                                 // "o" name, solid name, or node name
  std::string header;                               // binary STL header, glb generator
  int indexComponentType = 0;                       // glb index accessor
  std::vector<double> positionMin, positionMax;     // glb POSITION accessor, metres

  // Shading normals. OBJ: the "vn" lines, and for each face the normal index of each corner
  // ("f v//vn"; empty when the faces name positions alone). glb: the NORMAL accessor, one a glb
  // vertex (empty without the attribute).
  std::vector<Point3> shadingNormals;                     // OBJ "vn"
  std::vector<std::array<std::uint32_t, 3>> faceNormals;  // OBJ, indices into shadingNormals
  std::vector<Point3> vertexNormals;                      // glb NORMAL, as vertices

  // glb: the primitive's material as the loader gives it, glTF's defaults filled in (those of
  // the default material when the primitive names none).
  std::string materialName;
  std::vector<double> baseColorFactor{1.0, 1.0, 1.0, 1.0};
  double metallicFactor = 1.0;
  double roughnessFactor = 1.0;
};

ReadMesh readBinaryStl(const std::string& bytes);
ReadMesh readAsciiStl(const std::string& text);
ReadMesh readObj(const std::string& text);
ReadMesh readGlb(const std::string& bytes);

struct SoupMeasures {
  double volume = 0.0;
  double area = 0.0;
};
SoupMeasures measureTriangles(const std::vector<std::array<Point3, 3>>& triangles);

// Runs a program (no shell), giving its exit status and standard output (stderr joined in).
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult runCommand(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

}  // namespace clayvane::test
