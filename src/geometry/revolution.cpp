// Sampling the profile every 20 degrees into the preview wireframe or the export grid.
#include "geometry/revolution.h"

#include <cmath>
#include <cstddef>

namespace clayvane {
namespace {

// Slightly above pi/180: 360 degrees become about 6.283271 radians instead of 6.283185, so a
// ring's last point lands just off its first.
constexpr double kDegToRadFactor = 0.01745352997645;
constexpr int kSectors = kWorldSectors;
// The extra point closes the ring: its angles run from 20 to 380 degrees.
constexpr int kRingPoints = kSectors + 1;
constexpr double kMaxColumn = 639.0;
constexpr double kMaxRow = 349.0;

// The step is the real 360 divided by the integer sector count: exactly 20.
constexpr double angleStep() {
  return 360.0 / kSectors;
}

// Vertex (x, y) turned by angleDeg about the vertical axis, measured from +z towards +x.
MeshPoint sample(const ProfileVertex& vertex, double angleDeg) {
  const double angle = degToRad(angleDeg);
  return MeshPoint{std::sin(angle) * vertex.x, vertex.y, std::cos(angle) * vertex.x};
}

// Does not check capacity; the builders reset count to 0 first and rely on the clamped vertex
// count.
void appendPoint(MeshBuffer& mesh, const MeshPoint& point) {
  ++mesh.count;
  mesh.points[static_cast<std::size_t>(mesh.count - 1)] = point;
}

// Clamping keeps a bad count from indexing past the vertices; a negative one acts as an empty
// profile.
int vertexCount(const Profile& profile) {
  const int n = profile.count;
  if (n < 0) return 0;
  return n > MaxProfileVertices ? MaxProfileVertices : n;
}

const ProfileVertex& vertexAt(const Profile& profile, int index) {
  return profile.vertices[static_cast<std::size_t>(index)];
}

}  // namespace

double degToRad(double degrees) {
  return degrees * kDegToRadFactor;
}

// Fills 20 points a vertex for the rings and n + 1 a sector for the meridians, markers included:
// 38n + 18, so 512 for 13 vertices.
void buildWireframe(const Profile& profile, MeshBuffer& mesh, PreviewParameters& preview) {
  const int n = vertexCount(profile);
  mesh.count = 0;

  for (int i = 0; i < n; ++i) {
    double angle = angleStep();
    for (int k = 0; k < kRingPoints; ++k) {
      appendPoint(mesh, sample(vertexAt(profile, i), angle));
      angle += angleStep();
    }
    appendPoint(mesh, PenUp);
  }

  // Meridians start at 20 degrees too, so their points coincide with ring points.
  double angle = angleStep();
  for (int sector = 0; sector < kSectors; ++sector) {
    for (int i = 0; i < n; ++i) appendPoint(mesh, sample(vertexAt(profile, i), angle));
    appendPoint(mesh, PenUp);
    angle += angleStep();
  }

  preview.scaleX = 1.0;
  preview.scaleY = 0.8;
  preview.centerX = kMaxColumn / 2.0;
  preview.centerY = kMaxRow / 2.0;
  preview.rotationStep = degToRad(10.0);
}

// Without markers or a repeated closing sector, vertex i of sector s is at index s * n + i: with n
// = 4, vertex 1 of sector 2 is point 9.
void buildExportGrid(const Profile& profile, MeshBuffer& mesh) {
  const int n = vertexCount(profile);
  mesh.count = 0;

  double angle = angleStep();
  for (int sector = 0; sector < kSectors; ++sector) {
    for (int i = 0; i < n; ++i) appendPoint(mesh, sample(vertexAt(profile, i), angle));
    angle += angleStep();
  }
}

}  // namespace clayvane
