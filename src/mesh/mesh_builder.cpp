// Rings, poles and caps of each part, wound counter-clockwise seen from outside.
#include "mesh/mesh_builder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace clayvane {
namespace {

// Where the vertices of one outline point start, and whether it is a single pole vertex.
struct Ring {
  std::uint32_t first = 0;
  bool pole = false;
};

Ring addRing(const OutlinePoint& point, const MeshBuildOptions& options, const SectorTable& sectors,
             Mesh& mesh) {
  Ring ring{static_cast<std::uint32_t>(mesh.vertices.size()), point.r == 0.0};
  if (ring.pole) {
    mesh.vertices.push_back({0.0, point.h, 0.0});
    return ring;
  }
  for (int k = 0; k < options.segments; ++k) {
    const auto index = static_cast<std::size_t>(k);
    mesh.vertices.push_back({storedValue(point.r * sectors.cosines[index], options.precision),
                             point.h,
                             storedValue(point.r * sectors.sines[index], options.precision)});
  }
  return ring;
}

// The band between consecutive outline points u and v, u before v counter-clockwise. Sector k
// of a ring is vertex first + k; the last sector wraps to the first one's vertices.
void addBand(const Ring& u, const Ring& v, int segments, Mesh& mesh) {
  const auto n = static_cast<std::uint32_t>(segments);
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t next = k + 1 == n ? 0 : k + 1;
    if (u.pole) {
      mesh.triangles.push_back({u.first, v.first + k, v.first + next});
    } else if (v.pole) {
      mesh.triangles.push_back({u.first + k, v.first, u.first + next});
    } else {
      mesh.triangles.push_back({u.first + k, v.first + k, u.first + next});
      mesh.triangles.push_back({u.first + next, v.first + k, v.first + next});
    }
  }
}

// Sizes that span too wide a range for the file's numbers give triangles whose area or part
// volume rounds away, though no two points are equal: such a profile is refused like one that
// does not fit, before the check, which would take it for a fault of the builder.
bool survivesRounding(const Mesh& mesh) {
  for (const MeshPart& part : mesh.parts) {
    const MeshVertex& o = mesh.vertices[part.firstVertex];
    double sixVolume = 0.0;
    for (std::uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
      const MeshTriangle& tri = mesh.triangles[t];
      const MeshVertex& a = mesh.vertices[tri.a];
      const MeshVertex& b = mesh.vertices[tri.b];
      const MeshVertex& c = mesh.vertices[tri.c];
      const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
      const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      if (nx == 0.0 && ny == 0.0 && nz == 0.0) return false;
      sixVolume += (a.x - o.x) * nx + (a.y - o.y) * ny + (a.z - o.z) * nz;
    }
    if (!(sixVolume > 0.0)) return false;
  }
  return true;
}

}  // namespace

void buildMeshFromOutline(const Outline& outline, const MeshBuildOptions& options,
                          const SectorTable& sectors, Mesh& mesh) {
  mesh.clear();
  for (int p = 0; p < outline.partCount; ++p) {
    const OutlinePart& part = outline.parts[static_cast<std::size_t>(p)];
    MeshPart shell;
    shell.firstVertex = static_cast<std::uint32_t>(mesh.vertices.size());
    shell.firstTriangle = static_cast<std::uint32_t>(mesh.triangles.size());

    // The centre of the first cap, the chain, the centre of the last cap: the polygon of the
    // part, whose closing edge runs along the axis and makes no triangles.
    const OutlinePoint& first = part.points[0];
    const OutlinePoint& last = part.points[static_cast<std::size_t>(part.count - 1)];
    Ring previous{};
    bool havePrevious = false;
    auto step = [&](const OutlinePoint& point) {
      const Ring ring = addRing(point, options, sectors, mesh);
      if (havePrevious) addBand(previous, ring, options.segments, mesh);
      previous = ring;
      havePrevious = true;
    };
    if (first.r != 0.0) step({0.0, first.h});
    for (int i = 0; i < part.count; ++i) step(part.points[static_cast<std::size_t>(i)]);
    if (last.r != 0.0) step({0.0, last.h});

    shell.vertexCount = static_cast<std::uint32_t>(mesh.vertices.size()) - shell.firstVertex;
    shell.triangleCount = static_cast<std::uint32_t>(mesh.triangles.size()) - shell.firstTriangle;
    mesh.parts.push_back(shell);
  }
}

bool buildMesh(const Profile& profile, const MeshBuildOptions& options,
               MeshBuildWorkspace& workspace, Mesh& mesh, std::string& reason) {
  mesh.clear();
  if (options.segments < kMinMeshSegments || options.segments > kMaxMeshSegments ||
      !(options.scale > 0.0) || !std::isfinite(options.scale)) {
    reason = "the segments must be 3 to 1024 and the scale a positive number";
    return false;
  }
  prepareSectors(workspace.sectors, options.segments);
  if (!buildOutline(profile, options, workspace.sectors, workspace.outline, reason)) return false;
  buildMeshFromOutline(workspace.outline, options, workspace.sectors, mesh);
  if (!survivesRounding(mesh)) {
    mesh.clear();
    reason = options.precision == MeshPrecision::Float32
                 ? "the profile's sizes are too far apart for the file's 32-bit floats"
                 : "the profile's sizes are too far apart for the file's doubles";
    return false;
  }
  return true;
}

}  // namespace clayvane
