// STL bytes of a mesh, Z up as slicers expect: the mesh's Y-up point (x, y, z) is written as
// (x, -z, y), a rotation that keeps the winding.
#pragma once

#include <string>
#include <string_view>

#include "solid/solid.h"

namespace clayvane {

// An 80-byte header naming the program (never starting with "solid"), the triangle count and
// each facet with its unit normal, little-endian 32-bit floats.
void appendBinaryStl(const Solid& mesh, std::string& out);

// "solid NAME" ... "endsolid NAME", numbers with 9 significant digits, which read back to the
// same 32-bit floats.
void appendAsciiStl(const Solid& mesh, std::string_view name, std::string& out);

}  // namespace clayvane
