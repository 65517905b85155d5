// The VRML 1.0 text of the solid of revolution: one function writes its lines, in order, to a
// sink, so the Export WRL command and the batch exporter write the very same text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shape/shape_store.h"

namespace clayvane {

// Decimal text of a 32-bit integer: no padding, "-" for negative values.
std::string formatInt(std::int32_t value);

// A coordinate with one decimal, halves away from zero on the exact binary value, "-" for any
// negative value, right-aligned in at least 4 characters.
std::string formatCoordinate(double value);

// Receives each line without its line end (the writer adds CR LF).
using VrmlLineSink = std::function<void(std::string_view line)>;

// Writes the lines of the world for the export grid in mesh (18 x vertexCount points).
void writeVrmlLines(const MeshBuffer& mesh, int vertexCount, const VrmlLineSink& sink);

// The whole text, every line ended by CR LF.
std::string vrmlText(const MeshBuffer& mesh, int vertexCount);
void appendVrmlText(const MeshBuffer& mesh, int vertexCount, std::string& out);

}  // namespace clayvane
