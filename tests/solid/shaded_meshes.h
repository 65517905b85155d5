// Small meshes with shading normals for the writers' tests: a creased cube, a smooth
// tetrahedron, a pyramid, a strip, and the same without normals or with one unused.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solid/solid.h"

namespace clayvane::shaded_meshes {

using Floats = std::array<float, 3>;

inline SolidVertex minus(const SolidVertex& a, const SolidVertex& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline SolidVertex cross(const SolidVertex& u, const SolidVertex& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

inline double dot(const SolidVertex& u, const SolidVertex& v) {
  return u.x * v.x + u.y * v.y + u.z * v.z;
}

inline SolidVertex unit(const SolidVertex& v) {
  const double length = std::sqrt(dot(v, v));
  return {v.x / length, v.y / length, v.z / length};
}

// The triangle (a, b, c) or (a, c, b), whichever turns counter-clockwise seen from outward.
inline SolidTriangle facing(const Solid& mesh, SolidTriangle t, const SolidVertex& outward) {
  const SolidVertex n = cross(minus(mesh.vertices[t.b], mesh.vertices[t.a]),
                             minus(mesh.vertices[t.c], mesh.vertices[t.a]));
  if (dot(n, outward) < 0) std::swap(t.b, t.c);
  return t;
}

// The unit cube with one normal a face: every edge a crease, three normals at each corner.
inline Solid creasedCube() {
  Solid mesh;
  for (int i = 0; i < 8; ++i)
    mesh.vertices.push_back({static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                             static_cast<double>((i >> 2) & 1)});
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const std::uint32_t bit = 1u << axis;
      const std::uint32_t u = 1u << ((axis + 1) % 3), v = 1u << ((axis + 2) % 3);
      const std::uint32_t base = side == 1 ? bit : 0u;
      SolidVertex outward{};
      (axis == 0 ? outward.x : axis == 1 ? outward.y : outward.z) = side == 1 ? 1.0 : -1.0;
      const auto normal = static_cast<std::uint32_t>(mesh.normals.size());
      mesh.normals.push_back(outward);
      for (const SolidTriangle t : {SolidTriangle{base, base + u, base + u + v},
                                   SolidTriangle{base, base + u + v, base + v}}) {
        mesh.triangles.push_back(facing(mesh, t, outward));
        mesh.cornerNormals.push_back({normal, normal, normal});
      }
    }
  }
  return mesh;
}

// A regular tetrahedron about the origin, each position with its own normal shared by the
// three faces there (normalLength 1: unit normals). With flatLastFace the last face has one
// normal of its own, a crease along its edges.
inline Solid tetrahedron(double normalLength, bool flatLastFace) {
  Solid mesh;
  mesh.vertices = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  for (const SolidVertex& p : mesh.vertices) {
    const SolidVertex n = unit(p);
    mesh.normals.push_back({n.x * normalLength, n.y * normalLength, n.z * normalLength});
  }
  for (const SolidTriangle t : {SolidTriangle{0, 1, 2}, SolidTriangle{0, 3, 1}, SolidTriangle{0, 2, 3},
                               SolidTriangle{1, 3, 2}}) {
    const SolidVertex& a = mesh.vertices[t.a];
    const SolidVertex& b = mesh.vertices[t.b];
    const SolidVertex& c = mesh.vertices[t.c];
    const SolidVertex centre{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
    mesh.triangles.push_back(facing(mesh, t, centre));
    mesh.cornerNormals.push_back(mesh.triangles.back());
  }
  if (flatLastFace) {
    const SolidTriangle& t = mesh.triangles.back();
    const SolidVertex& a = mesh.vertices[t.a];
    mesh.normals.push_back(unit(cross(minus(mesh.vertices[t.b], a), minus(mesh.vertices[t.c], a))));
    const auto n = static_cast<std::uint32_t>(mesh.normals.size() - 1);
    mesh.cornerNormals.back() = {n, n, n};
  }
  return mesh;
}

// A pyramid on a flat base of sides corners about the Y axis, each face with its own normal:
// the apex has one normal a side, the base's normal is at every base position.
inline Solid pyramid(std::uint32_t sides) {
  Solid mesh;
  mesh.vertices = {{0, 1, 0}, {0, 0, 0}};  // apex, base centre
  for (std::uint32_t i = 0; i < sides; ++i) {
    const double angle = 2.0 * 3.141592653589793 * static_cast<double>(i) / sides;
    mesh.vertices.push_back({std::cos(angle), 0, -std::sin(angle)});
  }
  mesh.normals.push_back({0, -1, 0});
  for (std::uint32_t i = 0; i < sides; ++i) {
    const std::uint32_t here = 2 + i, next = 2 + (i + 1) % sides;
    const SolidVertex& a = mesh.vertices[here];
    const SolidVertex& b = mesh.vertices[next];
    mesh.triangles.push_back(facing(mesh, {1, here, next}, {0, -1, 0}));
    mesh.cornerNormals.push_back({0, 0, 0});
    const SolidVertex outward{a.x + b.x, 0.5, a.z + b.z};
    const SolidTriangle side = facing(mesh, {0, here, next}, outward);
    mesh.triangles.push_back(side);
    const SolidVertex& p = mesh.vertices[side.a];
    mesh.normals.push_back(
        unit(cross(minus(mesh.vertices[side.b], p), minus(mesh.vertices[side.c], p))));
    const auto n = static_cast<std::uint32_t>(mesh.normals.size() - 1);
    mesh.cornerNormals.push_back({n, n, n});
  }
  return mesh;
}

inline Solid withoutNormals(Solid mesh) {
  mesh.normals.clear();
  mesh.cornerNormals.clear();
  return mesh;
}

// The same mesh with a first normal that no corner uses.
inline Solid withUnusedNormal(Solid mesh) {
  mesh.normals.insert(mesh.normals.begin(), SolidVertex{0, 1, 0});
  for (SolidTriangle& n : mesh.cornerNormals) {
    ++n.a;
    ++n.b;
    ++n.c;
  }
  return mesh;
}

// A strip of positions, three a triangle, each triangle once with normal 0; the first
// creasedCount positions' triangles again, reversed, with normal 1.
inline Solid strip(std::uint32_t positions, std::uint32_t creasedCount) {
  Solid mesh;
  for (std::uint32_t i = 0; i < positions; ++i)
    mesh.vertices.push_back({static_cast<double>(i) * 0.001, static_cast<double>(i % 3),
                             static_cast<double>(i % 7) * 0.5});
  mesh.normals = {{0, 0, 1}, {0, 0, -1}};
  for (std::uint32_t i = 0; i + 2 < positions; i += 3) {
    mesh.triangles.push_back({i, i + 1, i + 2});
    mesh.cornerNormals.push_back({0, 0, 0});
  }
  for (std::uint32_t i = 0; i + 2 < creasedCount; i += 3) {
    mesh.triangles.push_back({i, i + 2, i + 1});
    mesh.cornerNormals.push_back({1, 1, 1});
  }
  return mesh;
}

}  // namespace clayvane::shaded_meshes
