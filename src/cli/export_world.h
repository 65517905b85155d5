// From the bytes of a shape file to the text of its VRML world, as Export WRL writes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shape/shape_store.h"

namespace clayvane {

// Decodes the shape file, builds its export grid in grid and appends the world's text to text.
// False, with the reason in reason and text unchanged, when the bytes do not decode or hold
// fewer than 2 vertices. A batch passes one grid for every file, so that none is cleared anew.
bool appendWorldText(std::span<const std::uint8_t> bytes, MeshBuffer& grid, std::string& text,
                     std::string& reason);

// The same with a grid of its own.
bool appendWorldText(std::span<const std::uint8_t> bytes, std::string& text, std::string& reason);

}  // namespace clayvane
