// The closed-mesh check: corners welded through a hash table of positions, then the triangles'
// corners grouped by their vertex, so that each edge's opposite is found by marking.
#include "solid/solid_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "solid/part_names.h"

namespace clayvane {
namespace {

struct Vector3 {
  double x, y, z;
};

Vector3 minus(const SolidVertex& a, const SolidVertex& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

std::string edgeText(std::uint32_t from, std::uint32_t to) {
  return std::to_string(from) + "-" + std::to_string(to);
}

constexpr std::uint32_t kNoVertex = ~std::uint32_t{0};

std::uint64_t positionHash(const SolidVertex& v) {
  // memcpy rather than bit_cast, which the browser toolchain's C++ library lacks; -0 is +0.
  const auto bits = [](double value) {
    const double normal = value + 0.0;
    std::uint64_t out = 0;
    std::memcpy(&out, &normal, sizeof out);
    return out;
  };
  // The numbers' low bits are often all zero (whole or halved values): every bit is mixed
  // into the low ones that pick the slot.
  std::uint64_t h = bits(v.x) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 32) ^ bits(v.y)) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 32) ^ bits(v.z)) * 0x165667B19E3779F9ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

bool samePosition(const SolidVertex& a, const SolidVertex& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Each vertex's first vertex at the same stored position.
void weld(const Solid& mesh, SolidCheckWorkspace& workspace) {
  const std::size_t count = mesh.vertices.size();
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  workspace.positions.assign(size, kNoVertex);
  workspace.welded.resize(count);
  const std::size_t mask = size - 1;
  for (std::size_t v = 0; v < count; ++v) {
    const SolidVertex& position = mesh.vertices[v];
    for (std::size_t slot = static_cast<std::size_t>(positionHash(position)) & mask;;
         slot = (slot + 1) & mask) {
      const std::uint32_t there = workspace.positions[slot];
      if (there == kNoVertex) {
        workspace.positions[slot] = static_cast<std::uint32_t>(v);
        workspace.welded[v] = static_cast<std::uint32_t>(v);
        break;
      }
      if (samePosition(mesh.vertices[there], position)) {
        workspace.welded[v] = there;
        break;
      }
    }
  }
}

double unitInLastPlace(double value, SolidPrecision precision) {
  if (value == 0.0) return 0.0;
  return std::ldexp(1.0, std::ilogb(value) - (precision == SolidPrecision::Float32 ? 23 : 52));
}

}  // namespace

SolidCheckResult checkSolid(const Solid& mesh, SolidPrecision precision,
                            SolidCheckWorkspace& workspace, std::string& reason) {
  constexpr SolidCheckResult kBroken = SolidCheckResult::Broken;
  const std::size_t vertexCount = mesh.vertices.size();
  if (mesh.triangles.empty() || mesh.parts.empty()) {
    reason = "the mesh has no triangles";
    return kBroken;
  }
  double largest = 0.0;
  // Plain comparisons rather than std::fmax, a library call; no coordinate is a NaN.
  for (const SolidVertex& v : mesh.vertices)
    for (const double c : {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)})
      if (c > largest) largest = c;
  const double ulp = unitInLastPlace(largest, precision);
  // Twice the smallest area a triangle may have, squared: |cross|^2 against (2 * 16 ulp^2)^2.
  const double smallestCross = 32.0 * ulp * ulp;
  const double smallestCrossSquared = smallestCross * smallestCross;

  // Welded by stored position: a vertex may share its position only with a vertex of an
  // earlier part, on the axis, where two parts touch.
  weld(mesh, workspace);
  const std::vector<std::uint32_t>& welded = workspace.welded;

  // Each part's triangles use only the part's own vertices, so no edge joins two parts.
  std::size_t covered = 0;
  for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
    const SolidPart& part = mesh.parts[p];
    if (part.firstTriangle != covered ||
        std::size_t{part.firstTriangle} + part.triangleCount > mesh.triangles.size() ||
        std::size_t{part.firstVertex} + part.vertexCount > vertexCount) {
      reason = "the " + partOrdinal(p + 1) + " part does not match the mesh";
      return kBroken;
    }
    covered += part.triangleCount;
    const std::uint32_t lo = part.firstVertex;
    const std::uint32_t hi = part.firstVertex + part.vertexCount;
    for (std::uint32_t v = lo; v < hi; ++v) {
      const SolidVertex& position = mesh.vertices[v];
      if (welded[v] != v && (welded[v] >= lo || position.x != 0.0 || position.z != 0.0)) {
        reason = "vertices " + std::to_string(welded[v]) + " and " + std::to_string(v) +
                 " are one point in the file";
        return kBroken;
      }
    }
    double sixVolume = 0.0;
    const SolidVertex& origin = mesh.vertices[part.firstVertex];
    for (std::uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
      const SolidTriangle& tri = mesh.triangles[t];
      for (const std::uint32_t v : {tri.a, tri.b, tri.c}) {
        if (v - lo >= part.vertexCount) {  // below lo wraps round to a large number
          reason = "triangle " + std::to_string(t) + " uses vertex " + std::to_string(v) +
                   " of another part";
          return kBroken;
        }
      }
      const SolidVertex& a = mesh.vertices[tri.a];
      const SolidVertex& b = mesh.vertices[tri.b];
      const SolidVertex& c = mesh.vertices[tri.c];
      const SolidVertex n = triangleNormal(a, b, c);
      if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) {
        reason = "triangle " + std::to_string(t) + " has zero area";
        return SolidCheckResult::TooFine;
      }
      if (n.x * n.x + n.y * n.y + n.z * n.z < smallestCrossSquared) {
        reason = "triangle " + std::to_string(t) + " is a sliver";
        return SolidCheckResult::TooFine;
      }
      // Tetrahedra from the part's first vertex: little cancellation far from the origin.
      const Vector3 r = minus(a, origin);
      sixVolume += r.x * n.x + r.y * n.y + r.z * n.z;
    }
    if (!(sixVolume > 0.0)) {
      reason = "the " + partOrdinal(p + 1) + " part has no positive volume";
      return kBroken;
    }
  }
  if (covered != mesh.triangles.size()) {
    reason = "triangles outside every part";
    return kBroken;
  }

  // The triangles' corners grouped by their vertex (a counting sort), each with the vertex
  // after it and the one before it in its triangle: the vertex leaves towards the one after
  // and is entered from the one before. A vertex therefore leaves as often as it is entered.
  // Every edge must run once each way: no vertex leaves twice towards one neighbour, and each
  // vertex it leaves towards also enters it.
  std::vector<std::uint32_t>& starts = workspace.starts;
  std::vector<SolidCheckWorkspace::Corner>& corners = workspace.corners;
  starts.assign(vertexCount + 1, 0);
  for (const SolidTriangle& tri : mesh.triangles) {
    ++starts[welded[tri.a] + 1];
    ++starts[welded[tri.b] + 1];
    ++starts[welded[tri.c] + 1];
  }
  for (std::size_t v = 0; v < vertexCount; ++v) starts[v + 1] += starts[v];
  corners.resize(3 * mesh.triangles.size());
  workspace.filled.assign(starts.begin(), starts.end() - 1);
  std::uint32_t* const fill = workspace.filled.data();
  for (const SolidTriangle& tri : mesh.triangles) {
    const std::uint32_t a = welded[tri.a], b = welded[tri.b], c = welded[tri.c];
    corners[fill[a]++] = {b, c};
    corners[fill[b]++] = {c, a};
    corners[fill[c]++] = {a, b};
  }
  workspace.entered.assign(vertexCount, kNoVertex);
  workspace.left.assign(vertexCount, kNoVertex);
  std::uint32_t* const entered = workspace.entered.data();
  std::uint32_t* const left = workspace.left.data();
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    for (std::uint32_t i = starts[v]; i < starts[v + 1]; ++i) entered[corners[i].before] = v;
    for (std::uint32_t i = starts[v]; i < starts[v + 1]; ++i) {
      const std::uint32_t to = corners[i].after;
      if (left[to] == v) {
        reason = "edge " + edgeText(v, to) + " runs the same way in two triangles";
        return kBroken;
      }
      left[to] = v;
      if (entered[to] != v) {
        reason = "edge " + edgeText(v, to) + " has no triangle on its other side";
        return kBroken;
      }
    }
  }
  return SolidCheckResult::Sound;
}

}  // namespace clayvane
