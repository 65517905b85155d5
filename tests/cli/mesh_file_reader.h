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
