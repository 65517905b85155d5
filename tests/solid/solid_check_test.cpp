// The closed-mesh check finds each kind of fault in a mesh that was good before.
#include <cmath>
#include <functional>

#include "solid/solid_check.h"
#include "solid/solid_export.h"
#include "solid_test_support.h"

namespace clayvane::test {
namespace {

Solid goodSolid(const Points& points) {
  SolidWorkspace workspace;
  std::string reason;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_EQ(buildCheckedSolid(profileFrom(points), doubles(6), workspace, reason),
            SolidStatus::Done);
  return workspace.mesh;
}

struct FaultCase {
  const char* name;
  // Edits the sound mesh in place. An edit that adds or removes triangles or vertices must also
  // adjust the part's counts, unless the mismatch is itself the fault under test.
  std::function<void(Solid&)> spoil;
  const char* reasonPart;  // a piece of the reason
  SolidCheckResult result = SolidCheckResult::Broken;
  SolidPrecision precision = SolidPrecision::Float64;  // the numbers the check takes it to be in
};

TEST(SolidCheck, FindsEveryKindOfFault) {
  const FaultCase faults[] = {
      {"one triangle turned over", [](Solid& m) { std::swap(m.triangles[3].b, m.triangles[3].c); },
       "has no triangle on its other side"},
      {"one triangle missing",
       [](Solid& m) {
         m.triangles.erase(m.triangles.begin() + 4);
         // Keeps the part in step with the shorter list, so the check gets past the part ranges
         // and reports the open edge.
         --m.parts[0].triangleCount;
       },
       "has no triangle on its other side"},
      {"one triangle twice",
       [](Solid& m) {
         m.triangles.insert(m.triangles.begin(), m.triangles[0]);
         ++m.parts[0].triangleCount;
       },
       "runs the same way in two triangles"},
      {"no triangles", [](Solid& m) { m.triangles.clear(); }, "the mesh has no triangles"},
      {"no parts", [](Solid& m) { m.parts.clear(); }, "the mesh has no triangles"},
      {"a part past the triangles", [](Solid& m) { ++m.parts[0].triangleCount; },
       "the first part does not match the mesh"},
      {"a part past the vertices", [](Solid& m) { ++m.parts[0].vertexCount; },
       "the first part does not match the mesh"},
      {"a triangle outside every part", [](Solid& m) { --m.parts[0].triangleCount; },
       "triangles outside every part"},
      {"a corner outside its part",
       [](Solid& m) {
         // The part's vertexCount stays as it was, so the new vertex exists in the mesh but lies
         // just past the part's range.
         m.vertices.push_back({1, 2, 3});
         m.triangles[2].c = static_cast<std::uint32_t>(m.vertices.size() - 1);
       },
       "of another part"},
      // Within a part every vertex has a position of its own, so that none joins two fans.
      {"two vertices at one position",
       [](Solid& m) {
         // Only the position is copied. The indices stay distinct and every edge keeps its
         // partner, so the shared position is the fault to be found.
         const SolidTriangle& t = m.triangles[m.parts[0].triangleCount / 2];
         m.vertices[t.b] = m.vertices[t.a];
       },
       "are one point in the file"},
      {"a seam vertex copied",
       [](Solid& m) {
         m.vertices.push_back(m.vertices[m.triangles[0].b]);
         // The copy is counted into the part, otherwise the corner would be reported as lying
         // outside it.
         ++m.parts[0].vertexCount;
         m.triangles[0].b = static_cast<std::uint32_t>(m.vertices.size() - 1);
       },
       "are one point in the file"},
      {"a repeated corner", [](Solid& m) { m.triangles[5].c = m.triangles[5].a; },
       "triangle 5 has zero area", SolidCheckResult::TooFine},
      {"a sliver",
       [](Solid& m) {
         // A corner moved to within a few units in the last place of the opposite edge.
         const SolidTriangle& t = m.triangles[7];
         const SolidVertex& a = m.vertices[t.a];
         const SolidVertex& c = m.vertices[t.c];
         // The corner lands 1e-12 from the middle of the opposite edge. Doubles can hold that
         // offset, but floats near 90 are about 7.6e-6 apart, hence the Float32 check for this
         // case.
         m.vertices[t.b] = {(a.x + c.x) / 2 + 1e-12, (a.y + c.y) / 2, (a.z + c.z) / 2};
       },
       "is a sliver", SolidCheckResult::TooFine, SolidPrecision::Float32},
      {"all turned inside out",
       [](Solid& m) {
         // With every triangle turned, each edge still runs in opposite directions in its two
         // triangles, so only the sign of the volume gives the fault away.
         for (SolidTriangle& t : m.triangles) std::swap(t.b, t.c);
       },
       "the first part has no positive volume"},
      {"a seam vertex one step beside its twin",
       [](Solid& m) {
         // Taken by value, so the original vertex stays put while the copy moves by one double
         // step. The positions then differ, and the fault shows up as an unmatched edge instead.
         SolidVertex twin = m.vertices[m.triangles[0].b];
         twin.x = std::nextafter(twin.x, 1e9);
         m.vertices.push_back(twin);
         ++m.parts[0].vertexCount;
         m.triangles[0].b = static_cast<std::uint32_t>(m.vertices.size() - 1);
       },
       "edge "},
  };
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Built afresh for each case, so that no fault carries over into the next.
    Solid mesh = goodSolid({{0, 40}, {60, 80}, {90, 200}, {0, 260}});
    SolidCheckWorkspace workspace;
    std::string reason;
    ASSERT_EQ(checkSolid(mesh, SolidPrecision::Float64, workspace, reason), SolidCheckResult::Sound)
        << reason;
    fault.spoil(mesh);
    EXPECT_EQ(checkSolid(mesh, fault.precision, workspace, reason), fault.result);
    // Only a piece is matched, since the full reason may also name particular triangles, vertices
    // or edges.
    EXPECT_NE(reason.find(fault.reasonPart), std::string::npos) << reason;
  }
}

TEST(SolidCheck, AnEdgeSharedBetweenPartsFails) {
  Solid mesh = goodSolid({{50, 20}, {80, 60}, {0, 100}, {70, 150}, {40, 190}});
  // Fatal, because parts[1] is indexed below.
  ASSERT_EQ(mesh.parts.size(), 2u);
  SolidCheckWorkspace workspace;
  std::string reason;
  ASSERT_EQ(checkSolid(mesh, SolidPrecision::Float64, workspace, reason), SolidCheckResult::Sound)
      << reason;
  // The second part's first triangle borrows a vertex of the first part.
  mesh.triangles[mesh.parts[1].firstTriangle].a = 0;
  EXPECT_EQ(checkSolid(mesh, SolidPrecision::Float64, workspace, reason), SolidCheckResult::Broken);
  EXPECT_NE(reason.find("of another part"), std::string::npos) << reason;
}

}  // namespace
}  // namespace clayvane::test
