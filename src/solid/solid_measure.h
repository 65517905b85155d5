// Size and amount of material of a mesh: volume, surface area and bounding box.
#pragma once

#include <cstddef>

#include "solid/solid.h"

namespace clayvane {

struct SolidMeasures {
  std::size_t parts = 0;
  std::size_t vertices = 0;
  std::size_t triangles = 0;
  double volume = 0.0;  // cubed units of the mesh
  double area = 0.0;    // squared units of the mesh
  SolidVertex min;       // corners of the bounding box
  SolidVertex max;
};

SolidMeasures measureSolid(const Solid& mesh);

}  // namespace clayvane
