// The closed triangle mesh of a solid of revolution: positions, triangles and the parts they
// form, with values exactly as the file that carries them stores them.
#pragma once

#include <cstdint>
#include <vector>

namespace clayvane {

inline constexpr int kMinMeshSegments = 3;
inline constexpr int kMaxMeshSegments = 1024;
inline constexpr int kDefaultMeshSegments = 18;  // the program's own sector count

// The numbers a file stores its coordinates in; the mesh is built in them, so that points that
// a file cannot tell apart are one point.
enum class MeshPrecision { Float32, Float64 };

// Y up; the axis of revolution is the Y axis.
struct MeshVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Counter-clockwise seen from outside.
struct MeshTriangle {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t c = 0;
};

// A closed shell of its own: its vertices and triangles are contiguous ranges of the mesh.
struct MeshPart {
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstTriangle = 0;
  std::uint32_t triangleCount = 0;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<MeshTriangle> triangles;
  std::vector<MeshPart> parts;

  // Empties the mesh and keeps its storage for the next one.
  void clear() {
    vertices.clear();
    triangles.clear();
    parts.clear();
  }
};

// value as the file's numbers hold it (never -0).
inline double storedValue(double value, MeshPrecision precision) {
  const double rounded =
      precision == MeshPrecision::Float32 ? static_cast<double>(static_cast<float>(value)) : value;
  return rounded + 0.0;
}

struct MeshBuildOptions {
  int segments = kDefaultMeshSegments;  // sectors around the axis, kMinMeshSegments to kMax...
  double scale = 1.0;                   // file units per profile unit
  MeshPrecision precision = MeshPrecision::Float64;
};

}  // namespace clayvane
