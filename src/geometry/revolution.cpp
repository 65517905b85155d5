// Sampling the profile every 20 degrees into the preview wireframe or the export grid.
#include "geometry/revolution.h"

#include <cmath>
#include <cstddef>

#include "shape/shape_store.h"

namespace clayvane {
namespace {

constexpr double kDegToRadFactor = 0.01745352997645;
constexpr int kSectors = 18;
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

void appendPoint(const MeshPoint& point) {
  MeshBuffer& mesh = shapeStore.mesh;
  ++mesh.count;
  mesh.points[static_cast<std::size_t>(mesh.count - 1)] = point;
}

int vertexCount() {
  const int n = shapeStore.profile.count;
  if (n < 0) return 0;
  return n > MaxProfileVertices ? MaxProfileVertices : n;
}

const ProfileVertex& vertexAt(int index) {
  return shapeStore.profile.vertices[static_cast<std::size_t>(index)];
}

}  // namespace

double degToRad(double degrees) {
  return degrees * kDegToRadFactor;
}

void buildWireframe() {
  const int n = vertexCount();
  shapeStore.mesh.count = 0;

  for (int i = 0; i < n; ++i) {
    double angle = angleStep();
    for (int k = 0; k < kRingPoints; ++k) {
      appendPoint(sample(vertexAt(i), angle));
      angle += angleStep();
    }
    appendPenUp();
  }

  double angle = angleStep();
  for (int sector = 0; sector < kSectors; ++sector) {
    for (int i = 0; i < n; ++i) appendPoint(sample(vertexAt(i), angle));
    appendPenUp();
    angle += angleStep();
  }

  PreviewParameters& preview = shapeStore.preview;
  preview.scaleX = 1.0;
  preview.scaleY = 0.8;
  preview.centerX = kMaxColumn / 2.0;
  preview.centerY = kMaxRow / 2.0;
  preview.rotationStep = degToRad(10.0);
}

void buildExportGrid() {
  const int n = vertexCount();
  shapeStore.mesh.count = 0;

  double angle = angleStep();
  for (int sector = 0; sector < kSectors; ++sector) {
    for (int i = 0; i < n; ++i) appendPoint(sample(vertexAt(i), angle));
    angle += angleStep();
  }
}

}  // namespace clayvane
