// Re-centring and rotation of the mesh in place; PenUp markers are skipped and stay as they are.
#include "geometry/mesh_transform.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>


namespace clayvane {
namespace {

// The meaningful points of the mesh; a count outside 0..MaxMeshPoints is clamped.
std::span<MeshPoint> meshPoints(MeshBuffer& mesh) {
  int count = mesh.count;
  if (count < 0) count = 0;
  if (count > MaxMeshPoints) count = MaxMeshPoints;
  return std::span<MeshPoint>(mesh.points.data(), static_cast<std::size_t>(count));
}

std::array<double, 3> coordinates(const MeshPoint& p) {
  return {p.x, p.y, p.z};
}

}  // namespace

void centerMesh(MeshBuffer& mesh) {
  const std::span<MeshPoint> points = meshPoints(mesh);

  // The box is seeded by the first real point (point 1 in every mesh the builders make).
  std::size_t first = 0;
  while (first < points.size() && isPenUp(points[first])) ++first;
  if (first == points.size()) return;

  std::array<double, 3> low = coordinates(points[first]);
  std::array<double, 3> high = low;
  for (std::size_t k = first + 1; k < points.size(); ++k) {
    if (isPenUp(points[k])) continue;
    const std::array<double, 3> c = coordinates(points[k]);
    for (std::size_t i = 0; i < 3; ++i) {
      if (c[i] > high[i]) {
        high[i] = c[i];
      } else if (c[i] < low[i]) {
        low[i] = c[i];
      }
    }
  }

  const double cx = (high[0] + low[0]) / 2.0;
  const double cy = (high[1] + low[1]) / 2.0;
  const double cz = (high[2] + low[2]) / 2.0;
  for (MeshPoint& p : points) {
    if (isPenUp(p)) continue;
    p.x -= cx;
    p.y -= cy;
    p.z -= cz;
  }
}

void rotateMesh(MeshBuffer& mesh, int axis, double angle) {
  // The pair (a, b) that turns: axis 1 turns (y, z), axis 2 (x, z), axis 3 (x, y).
  double MeshPoint::*a = nullptr;
  double MeshPoint::*b = nullptr;
  switch (axis) {
    case 1:
      a = &MeshPoint::y;
      b = &MeshPoint::z;
      break;
    case 2:
      a = &MeshPoint::x;
      b = &MeshPoint::z;
      break;
    case 3:
      a = &MeshPoint::x;
      b = &MeshPoint::y;
      break;
    default:
      break;
  }

  if (a != nullptr) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (MeshPoint& p : meshPoints(mesh)) {
      if (isPenUp(p)) continue;
      const double oldA = p.*a;
      const double oldB = p.*b;
      p.*a = oldA * c - oldB * s;
      p.*b = oldA * s + oldB * c;
    }
  }
  centerMesh(mesh);
}

}  // namespace clayvane
