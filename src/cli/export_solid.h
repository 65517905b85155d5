// From the bytes of a shape file to the bytes of its mesh file, or to its --info line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_options.h"
#include "solid/solid_export.h"

namespace clayvane {

// Appends the file of options.format (STL, OBJ or glb) to out; name is the object's name in
// it. out is unchanged and reason set unless Done; Refused also for a file that does not decode.
// warnings gets the solid's warnings (each a sentence without the file's name; see solidWarnings),
// whatever options.quiet says.
SolidStatus appendSolidOutput(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                                  std::string_view name, SolidWorkspace& workspace, std::string& out,
                                  std::string& reason, std::vector<std::string>& warnings);

// The --info line of one file (with its line end): "NAME: parts P, vertices V, triangles T,
// volume X mm3, area A mm2, box W x D x H mm, segments N, flats D mm, foot F mm,
// neck N mm (or neck none), overhang A deg, volume X ml"; warnings as for appendSolidOutput.
SolidStatus solidInfoLine(std::span<const std::uint8_t> bytes, const ExportOptions& options,
                              std::string_view displayName, SolidWorkspace& workspace,
                              std::string& line, std::string& reason,
                              std::vector<std::string>& warnings);

}  // namespace clayvane
