// Volume as the sum of signed tetrahedra from the origin, area as the sum of triangle areas.
#include "solid/solid_measure.h"

#include <algorithm>
#include <cmath>

namespace clayvane {

// Adds up the counts, bounding box, volume and area of a mesh in passes over its vertices and
// triangles. Volume relies on a closed mesh with consistent winding: tetrahedra facing away from
// the origin add, those facing it subtract, so the origin may lie anywhere. An empty mesh keeps
// the default corners.
SolidMeasures measureSolid(const Solid& mesh) {
  SolidMeasures m;
  m.parts = mesh.parts.size();
  m.vertices = mesh.vertices.size();
  m.triangles = mesh.triangles.size();
  if (!mesh.vertices.empty()) m.min = m.max = mesh.vertices.front();
  for (const SolidVertex& v : mesh.vertices) {
    m.min = {std::min(m.min.x, v.x), std::min(m.min.y, v.y), std::min(m.min.z, v.z)};
    m.max = {std::max(m.max.x, v.x), std::max(m.max.y, v.y), std::max(m.max.z, v.z)};
  }
  double sixVolume = 0.0;
  double twiceArea = 0.0;
  for (const SolidTriangle& t : mesh.triangles) {
    const SolidVertex& a = mesh.vertices[t.a];
    const SolidVertex& b = mesh.vertices[t.b];
    const SolidVertex& c = mesh.vertices[t.c];
    // The triple product a · (b × c), six times the tetrahedron's signed volume: (1,0,0), (0,1,0),
    // (0,0,1) give 1, hence 1/6.
    sixVolume += a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) +
                 a.z * (b.x * c.y - b.y * c.x);
    const SolidVertex n = triangleNormal(a, b, c);
    twiceArea += std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  }
  m.volume = sixVolume / 6.0;
  m.area = twiceArea / 2.0;
  return m;
}

}  // namespace clayvane
