// Welding a triangle soup on exact positions, and describing points and measures in text.
#include "welded_mesh.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

namespace clayvane::test::soundness {

Welded weld(const std::vector<std::array<Point3, 3>>& soup) {
  const std::size_t corners = soup.size() * 3;
  const auto at = [&](std::size_t i) -> const Point3& { return soup[i / 3][i % 3]; };
  std::vector<std::size_t> order(corners);
  for (std::size_t i = 0; i < corners; ++i) order[i] = i;
  // Ties on position fall back to the corner index, so the order is total. Corners with equal
  // positions end up next to each other, which the single pass below depends on.
  std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    return at(l) < at(r) || (!(at(r) < at(l)) && l < r);
  });
  Welded mesh;
  mesh.triangles.resize(soup.size());
  for (std::size_t k = 0; k < corners; ++k) {
    const Point3& p = at(order[k]);
    // Comparing with the last point alone is enough because the corners arrive sorted. A new
    // position is appended and a repeated one reuses the last index. Corner number 7, for example,
    // is written back to triangle 2, corner 1.
    if (mesh.points.empty() || !(mesh.points.back() == p)) mesh.points.push_back(p);
    mesh.triangles[order[k] / 3][order[k] % 3] = static_cast<std::uint32_t>(mesh.points.size() - 1);
  }
  return mesh;
}

std::string describe(const Point3& p) {
  std::ostringstream out;
  out.precision(17);
  out << '(' << p[0] << ", " << p[1] << ", " << p[2] << ')';
  return out.str();
}

std::string describe(long double value) {
  std::ostringstream out;
  out.precision(6);
  out << static_cast<double>(value);
  return out.str();
}

}  // namespace clayvane::test::soundness
