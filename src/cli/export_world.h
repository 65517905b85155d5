// From the bytes of a shape file to the text of its VRML world, as Export WRL writes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace clayvane {

// Decodes the shape file, builds its export grid (in shapeStore) and appends the world's text
// to text. False, with the reason in reason and text unchanged, when the bytes do not decode or
// hold fewer than 2 vertices.
bool appendWorldText(std::span<const std::uint8_t> bytes, std::string& text, std::string& reason);

}  // namespace clayvane
