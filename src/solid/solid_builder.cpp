// Rings, poles and caps of each part, wound counter-clockwise seen from outside.
#include "solid/solid_builder.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace clayvane {
namespace {

// Where the vertices of one outline point start, and whether it is a single pole vertex.
struct Ring {
  std::uint32_t first = 0;
  bool pole = false;
};

Ring addRing(const OutlinePoint& point, const SolidBuildOptions& options, const SectorTable& sectors,
             Solid& mesh) {
  Ring ring{static_cast<std::uint32_t>(mesh.vertices.size()), point.r == 0.0};
  if (ring.pole) {
    mesh.vertices.push_back({0.0, point.h, 0.0});
    return ring;
  }
  for (int k = 0; k < sectors.segments; ++k) {
    const auto index = static_cast<std::size_t>(k);
    mesh.vertices.push_back({storedValue(point.r * sectors.cosines[index], options.precision),
                             point.h,
                             storedValue(point.r * sectors.sines[index], options.precision)});
  }
  return ring;
}

// The normals one band uses at one ring: a ring of them (one a sector), a single one (a pole
// whose surface meets the axis square), or one per triangle (the tip of a cone).
struct NormalRing {
  std::uint32_t first = 0;
  enum class Kind { Ring, Single, PerFace } kind = Kind::Ring;
};

struct Direction2 {
  double r;
  double h;
};

// Outward normal, in the half-plane, of the outline edge from u to v (counter-clockwise).
Direction2 outwardNormal(const OutlinePoint& u, const OutlinePoint& v) {
  const double dr = v.r - u.r, dh = v.h - u.h;
  const double length = std::sqrt(dr * dr + dh * dh);
  return {dh / length, -dr / length};
}

NormalRing addNormalRing(Direction2 n, int segments, const SectorTable& sectors, Solid& mesh) {
  NormalRing ring{static_cast<std::uint32_t>(mesh.normals.size()), NormalRing::Kind::Ring};
  for (int k = 0; k < segments; ++k) {
    const auto index = static_cast<std::size_t>(k);
    mesh.normals.push_back({n.r * sectors.cosines[index], n.h, n.r * sectors.sines[index]});
  }
  return ring;
}

// A pole's normals: along the axis where the surface meets it within 30 degrees of square,
// otherwise each triangle's own.
NormalRing addPoleNormal(Direction2 n, Solid& mesh) {
  constexpr double kSquareCosine = 0.86602540378443865;  // cos 30 degrees
  if (std::fabs(n.h) >= kSquareCosine) {
    NormalRing ring{static_cast<std::uint32_t>(mesh.normals.size()), NormalRing::Kind::Single};
    mesh.normals.push_back({0.0, n.h > 0.0 ? 1.0 : -1.0, 0.0});
    return ring;
  }
  return {0, NormalRing::Kind::PerFace};
}

std::uint32_t faceNormal(Solid& mesh, const SolidTriangle& t) {
  const SolidVertex n = triangleNormal(mesh.vertices[t.a], mesh.vertices[t.b], mesh.vertices[t.c]);
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  mesh.normals.push_back({n.x / length, n.y / length, n.z / length});
  return static_cast<std::uint32_t>(mesh.normals.size() - 1);
}

std::uint32_t normalAt(const NormalRing& ring, std::uint32_t sector) {
  return ring.kind == NormalRing::Kind::Ring ? ring.first + sector : ring.first;
}

// The band between consecutive outline points u and v, u before v counter-clockwise. Sector k
// of a ring is vertex first + k; the last sector wraps to the first one's vertices. With
// normals, un and vn are the normals the band uses at u and at v.
void addBand(const Ring& u, const Ring& v, int segments, const NormalRing* un, const NormalRing* vn,
             Solid& mesh) {
  const auto n = static_cast<std::uint32_t>(segments);
  const auto corner = [&](const NormalRing* ring, std::uint32_t sector) {
    return normalAt(*ring, sector);
  };
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t next = k + 1 == n ? 0 : k + 1;
    if (u.pole) {
      const SolidTriangle t{u.first, v.first + k, v.first + next};
      mesh.triangles.push_back(t);
      if (un != nullptr) {
        const std::uint32_t pole =
            un->kind == NormalRing::Kind::PerFace ? faceNormal(mesh, t) : un->first;
        mesh.cornerNormals.push_back({pole, corner(vn, k), corner(vn, next)});
      }
    } else if (v.pole) {
      const SolidTriangle t{u.first + k, v.first, u.first + next};
      mesh.triangles.push_back(t);
      if (un != nullptr) {
        const std::uint32_t pole =
            vn->kind == NormalRing::Kind::PerFace ? faceNormal(mesh, t) : vn->first;
        mesh.cornerNormals.push_back({corner(un, k), pole, corner(un, next)});
      }
    } else {
      mesh.triangles.push_back({u.first + k, v.first + k, u.first + next});
      mesh.triangles.push_back({u.first + next, v.first + k, v.first + next});
      if (un != nullptr) {
        mesh.cornerNormals.push_back({corner(un, k), corner(vn, k), corner(un, next)});
        mesh.cornerNormals.push_back({corner(un, next), corner(vn, k), corner(vn, next)});
      }
    }
  }
}

// Sizes that span too wide a range for the file's numbers give triangles whose area or part
// volume rounds away, though no two points are equal: such a profile is refused like one that
// does not fit, before the check, which would take it for a fault of the builder.
bool survivesRounding(const Solid& mesh) {
  for (const SolidPart& part : mesh.parts) {
    const SolidVertex& o = mesh.vertices[part.firstVertex];
    double sixVolume = 0.0;
    for (std::uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
      const SolidTriangle& tri = mesh.triangles[t];
      const SolidVertex& a = mesh.vertices[tri.a];
      const SolidVertex n = triangleNormal(a, mesh.vertices[tri.b], mesh.vertices[tri.c]);
      if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return false;
      sixVolume += (a.x - o.x) * n.x + (a.y - o.y) * n.y + (a.z - o.z) * n.z;
    }
    if (!(sixVolume > 0.0)) return false;
  }
  return true;
}

}  // namespace

void buildSolidFromOutline(const Outline& outline, const SolidBuildOptions& options,
                          const SectorTable& sectors, Solid& mesh) {
  mesh.clear();
  const int segments = sectors.segments;
  for (std::size_t p = 0; p < outline.parts.size(); ++p) {
    const std::span<const OutlinePoint> part = outline.part(p);
    SolidPart shell;
    shell.firstVertex = static_cast<std::uint32_t>(mesh.vertices.size());
    shell.firstTriangle = static_cast<std::uint32_t>(mesh.triangles.size());

    // The centre of the first cap, the chain, the centre of the last cap: the polygon of the
    // part, whose closing edge runs along the axis and makes no triangles. A cap meets the wall
    // at a crease.
    const OutlinePoint& first = part.front();
    const OutlinePoint& last = part.back();
    std::array<OutlinePoint, 2> centres{OutlinePoint{0.0, first.h, true},
                                        OutlinePoint{0.0, last.h, true}};
    const bool capFirst = first.r != 0.0, capLast = last.r != 0.0;
    const std::size_t steps = part.size() + (capFirst ? 1 : 0) + (capLast ? 1 : 0);
    const auto stepAt = [&](std::size_t s) -> const OutlinePoint& {
      if (capFirst) {
        if (s == 0) return centres[0];
        --s;
      }
      return s < part.size() ? part[s] : centres[1];
    };
    const auto isCrease = [&](std::size_t s) {
      return stepAt(s).crease || (capFirst && s == 1) || (capLast && s + 2 == steps);
    };

    Ring previous{};
    NormalRing previousAfter{};
    for (std::size_t s = 0; s < steps; ++s) {
      const OutlinePoint& point = stepAt(s);
      const Ring ring = addRing(point, options, sectors, mesh);
      if (!options.normals) {
        if (s > 0) addBand(previous, ring, segments, nullptr, nullptr, mesh);
        previous = ring;
        continue;
      }
      // The normals the band before uses here, and those the band after starts from.
      const bool hasBefore = s > 0, hasAfter = s + 1 < steps;
      const Direction2 before = hasBefore ? outwardNormal(stepAt(s - 1), point) : Direction2{};
      const Direction2 after = hasAfter ? outwardNormal(point, stepAt(s + 1)) : Direction2{};
      NormalRing here{}, next{};
      if (ring.pole) {
        here = addPoleNormal(hasBefore ? before : after, mesh);
        next = here;
      } else if (isCrease(s)) {
        here = addNormalRing(before, segments, sectors, mesh);
        next = addNormalRing(after, segments, sectors, mesh);
      } else {
        const double r = before.r + after.r, h = before.h + after.h;
        const double length = std::sqrt(r * r + h * h);
        here = addNormalRing({r / length, h / length}, segments, sectors, mesh);
        next = here;
      }
      if (hasBefore) addBand(previous, ring, segments, &previousAfter, &here, mesh);
      previous = ring;
      previousAfter = next;
    }

    shell.vertexCount = static_cast<std::uint32_t>(mesh.vertices.size()) - shell.firstVertex;
    shell.triangleCount = static_cast<std::uint32_t>(mesh.triangles.size()) - shell.firstTriangle;
    mesh.parts.push_back(shell);
  }
}

bool buildSolid(const Profile& profile, const SolidBuildOptions& options,
               SolidBuildWorkspace& workspace, Solid& mesh, std::string& reason) {
  mesh.clear();
  const bool segmentsValid = options.segments == 0 || (options.segments >= kMinSolidSegments &&
                                                       options.segments <= kMaxSolidSegments);
  const bool sizeValid = options.sizing == SolidSizing::Scale
                             ? options.scale > 0.0 && std::isfinite(options.scale)
                             : options.size > 0.0 && std::isfinite(options.size);
  const bool toleranceValid =
      options.segments != 0 || (options.tolerance > 0.0 && std::isfinite(options.tolerance));
  if (!segmentsValid || !sizeValid || !toleranceValid || !(options.unit > 0.0) ||
      (options.smooth && !(options.tolerance > 0.0))) {
    reason = "the segments must be " + std::to_string(kMinSolidSegments) + " to " +
             std::to_string(kMaxSolidSegments) +
             " and the scale, size and tolerance positive numbers";
    return false;
  }
  if (!buildOutline(profile, options, workspace.sectors, workspace.outlineWork, workspace.outline,
                    workspace.report, reason))
    return false;
  buildSolidFromOutline(workspace.outline, options, workspace.sectors, mesh);
  if (!survivesRounding(mesh)) {
    mesh.clear();
    reason = options.precision == SolidPrecision::Float32
                 ? "the profile's sizes are too far apart for the file's 32-bit floats"
                 : "the profile's sizes are too far apart for the file's doubles";
    return false;
  }
  return true;
}

}  // namespace clayvane
