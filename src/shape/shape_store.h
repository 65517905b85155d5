// The one shared state of the system: the profile, the 3D point buffer derived from it, the
// preview's parameters and page, and the current file name and directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace clayvane {

inline constexpr int MaxProfileVertices = 13;
inline constexpr int MaxMeshPoints = 520;
// The sectors of the program's own solid: its wireframe and its world.
inline constexpr int kWorldSectors = 18;

// x: pixels right of the axis column (the absolute column while the editor runs); y: screen row.
struct ProfileVertex {
  double x = 0.0;
  double y = 0.0;
};

struct MeshPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// The marker that separates polylines in a MeshBuffer.
inline constexpr double kPenUpCoordinate = -32768.0;
inline constexpr MeshPoint PenUp{kPenUpCoordinate, kPenUpCoordinate, kPenUpCoordinate};

// Vertices are held 0-based: vertex i of the profile (1-based) is vertices[i - 1].
struct Profile {
  std::array<ProfileVertex, MaxProfileVertices> vertices{};
  int count = 0;
};

// Points are held 0-based: point k (1-based) is points[k - 1].
struct MeshBuffer {
  std::array<MeshPoint, MaxMeshPoints> points{};
  int count = 0;
};

// Projection parameters and rotation step of the preview, set by buildWireframe.
struct PreviewParameters {
  double scaleX = 0.0;
  double scaleY = 0.0;
  double centerX = 0.0;
  double centerY = 0.0;
  double rotationStep = 0.0;
};

struct ShapeStore {
  MeshBuffer mesh;
  Profile profile;
  std::uint8_t lastMainMenuChoice = 0;
  PreviewParameters preview;
  bool running = false;
  int previewPage = 0;
  std::string currentDirectory;  // at most MaxTextLength characters
  std::string currentFileName;   // base name without extension, at most MaxTextLength
};

// The single instance, shared by every part of the program.
extern ShapeStore shapeStore;

// Empties the profile and the mesh and sets previewPage to 0; names and values stay.
void clearShape();
// Appends a PenUp marker to the mesh (the capacity is the caller's concern).
void appendPenUp();
// True when all three coordinates are exactly -32768.0.
bool isPenUp(double x, double y, double z);
inline bool isPenUp(const MeshPoint& p) {
  return isPenUp(p.x, p.y, p.z);
}

}  // namespace clayvane
