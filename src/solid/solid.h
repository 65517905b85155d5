// The closed triangle mesh of a solid of revolution: positions, triangles and the parts they
// form, with values exactly as the file that carries them stores them.
#pragma once

#include <cstdint>
#include <vector>

#include "shape/shape_store.h"

namespace clayvane {

// The sectors of a solid: at least, at most; a tolerance chooses from kWorldSectors up.
inline constexpr int kMinSolidSegments = 3;
inline constexpr int kMaxSolidSegments = 1024;

// A pixel of the 640 x 350 screen shown at 4:3 is 48/35 times as tall as it is wide.
inline constexpr double kScreenPixelAspect = 48.0 / 35.0;

// The deepest flat, and the farthest a smooth curve's pieces stray, in millimetres.
inline constexpr double kDefaultToleranceMm = 0.05;
inline constexpr double kMinToleranceMm = 0.001;
inline constexpr double kMaxToleranceMm = 10.0;

// The numbers a file stores its coordinates in; the mesh is built in them, so that points that
// a file cannot tell apart are one point.
enum class SolidPrecision { Float32, Float64 };

// Y up; the axis of revolution is the Y axis.
struct SolidVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Counter-clockwise seen from outside.
struct SolidTriangle {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t c = 0;
};

// A closed shell of its own: its vertices and triangles are contiguous ranges of the mesh.
struct SolidPart {
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstTriangle = 0;
  std::uint32_t triangleCount = 0;
};

struct Solid {
  std::vector<SolidVertex> vertices;
  std::vector<SolidTriangle> triangles;
  std::vector<SolidPart> parts;
  // Outward unit normals for shading, and for each triangle the normal of each of its corners
  // (a, b, c as in triangles): shared along smooth surfaces, one per side of a crease.
  std::vector<SolidVertex> normals;
  std::vector<SolidTriangle> cornerNormals;

  // Empties the mesh and keeps its storage for the next one.
  void clear() {
    vertices.clear();
    triangles.clear();
    parts.clear();
    normals.clear();
    cornerNormals.clear();
  }
};

// (b - a) x (c - a): the normal of the triangle abc, twice its area long, pointing out of the
// side from which abc runs counter-clockwise.
inline SolidVertex triangleNormal(const SolidVertex& a, const SolidVertex& b, const SolidVertex& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// value as the file's numbers hold it (never -0).
inline double storedValue(double value, SolidPrecision precision) {
  const double rounded =
      precision == SolidPrecision::Float32 ? static_cast<double>(static_cast<float>(value)) : value;
  return rounded + 0.0;
}

// How tall a row of the drawing is against a column's width.
enum class SolidAspect {
  Screen,  // as the 2D SHAPER shows it: a row is kScreenPixelAspect columns tall
  Square,  // one unit per pixel both ways
};

// What fixes the solid's size.
enum class SolidSizing {
  Scale,   // millimetres per pixel of width
  Height,  // the solid's total height
  Width,   // twice its largest ring radius
};

// The defaults build today's plain solid: one unit per pixel both ways, straight lines.
struct SolidBuildOptions {
  int segments = kWorldSectors;  // sectors around the axis, kMin- to kMaxSolidSegments; 0: the
                                 // fewest whose flats are no deeper than tolerance
  double scale = 1.0;  // file units per pixel of width (SolidSizing::Scale)
  SolidPrecision precision = SolidPrecision::Float64;
  double rowAspect = 1.0;  // a row's height in widths of a column: 1, or kScreenPixelAspect
  SolidSizing sizing = SolidSizing::Scale;
  double size = 0.0;       // the height or width in millimetres (SolidSizing::Height, Width)
  double tolerance = 0.0;  // in millimetres: the flats' depth (segments 0) and the smooth curves'
  bool smooth = false;     // smooth curves through the drawn vertices
  double unit = 1.0;       // millimetres per file unit
  double scaleMm = 0.0;    // millimetres per pixel of width for SolidSizing::Scale; 0: scale * unit
  bool normals = false;    // also the shading normals
};

// What the builder found of the solid, in millimetres: how it was cut and how it would print.
struct SolidReport {
  int segments = 0;
  double scale = 0.0;  // millimetres per pixel of width
  double tolerance = 0.0;
  double flatDepth = 0.0;        // R (1 - cos(pi / N)) for the largest ring radius R
  bool toleranceMet = true;      // false when the most sectors leave flats deeper than tolerance
  double footDiameter = 0.0;     // outer diameter of the flat face at height 0; 0 for none
  bool hasNeck = false;          // an interior local minimum of the radius
  double neckDiameter = 0.0;     // the smallest of those
  double overhangDegrees = 0.0;  // largest angle from vertical of a downward face above 0
  std::vector<double> touchHeights;  // where two parts meet at one point of the axis
};

}  // namespace clayvane
