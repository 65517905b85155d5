// libFuzzer target: arbitrary bytes as a shape file, and the world and the meshes of every file
// that decodes.
// Any broken invariant traps, so the fuzzer reports it like a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "cli/export_world.h"
#include "geometry/revolution.h"
#include "solid/solid_export.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "vrml/vrml_text.h"

namespace {

using namespace clayvane;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Decoding follows the reading loop: whole vertices up to the size or 13 of them.
void checkDecoding(std::span<const std::uint8_t> bytes, const ShapeDecodeResult& decoded) {
  const std::size_t size = bytes.size();
  if (!decoded.ok) {
    require(!decoded.error.empty());
    require(size == 0 || (size < 12 * MaxProfileVertices && size % 12 != 0));
    return;
  }
  const int n = decoded.profile.count;
  require(n >= 1 && n <= MaxProfileVertices);
  require(n == MaxProfileVertices ? size >= 12 * 13 : size == 12 * static_cast<std::size_t>(n));

  // Encoding gives bytes that decode to the very same values.
  const std::vector<std::uint8_t> encoded = encodeShapeFile(decoded.profile);
  require(encoded.size() == 12 * static_cast<std::size_t>(n));
  const ShapeDecodeResult again = decodeShapeFile(encoded);
  require(again.ok && again.profile.count == n);
  for (int i = 0; i < n; ++i) {
    const auto& a = decoded.profile.vertices[static_cast<std::size_t>(i)];
    const auto& b = again.profile.vertices[static_cast<std::size_t>(i)];
    require(sameBits(a.x, b.x) && sameBits(a.y, b.y));
  }
}

// The world of n vertices: its line count, CR LF line ends, lines within the text limit, and
// the same text as the window program's line-by-line writer.
void checkWorld(std::span<const std::uint8_t> bytes, const Profile& profile) {
  const int n = profile.count;
  std::string text;
  std::string reason;
  const bool made = appendWorldText(bytes, text, reason);
  require(made == (n >= 2));
  if (!made) {
    require(text.empty() && !reason.empty());
    return;
  }
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    require(end != std::string::npos);
    require(end - start <= 255);
    require(std::string_view(text).substr(start, end - start).find('\n') == std::string_view::npos);
    ++lines;
    start = end + 2;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  require(lines == 25 + 18 * count + 4 + 18 * (count - 1) + 3);

  // The program's own way: the grid of the profile, then the world's lines.
  MeshBuffer grid;
  buildExportGrid(profile, grid);
  std::string program;
  writeVrmlLines(grid, n, [&program](std::string_view line) {
    program.append(line);
    program.append("\r\n");
  });
  require(program == text);
}

// Every profile is either refused with a reason or makes a mesh that passes its check: a failed
// check is a fault of the builder. The segment count comes from the input's size.
void checkMeshes(const Profile& profile, std::size_t size) {
  static SolidWorkspace workspace;
  SolidOptions options;
  options.segments = kMinSolidSegments + static_cast<int>(size % 40);
  for (const SolidFormat format : {SolidFormat::Stl, SolidFormat::Obj}) {
    std::string out;
    std::string reason;
    const SolidStatus status =
        appendSolidFile(profile, format, options, "fuzz", workspace, out, reason);
    require(status != SolidStatus::CheckFailed);
    if (status == SolidStatus::Refused) {
      require(out.empty() && !reason.empty());
    } else if (format == SolidFormat::Stl) {
      require(out.size() == 84 + 50 * workspace.mesh.triangles.size());
    }
  }
}

// The same for profiles as the editor makes them: the bytes read as small whole-number
// coordinates, so that most outlines are solids and the checks of simplicity are reached.
void checkPixelProfile(std::span<const std::uint8_t> bytes) {
  Profile profile;
  for (std::size_t i = 0; i + 1 < bytes.size() && profile.count < MaxProfileVertices; i += 2) {
    const double x = bytes[i] < 64 ? 0.0 : bytes[i] - 64.0;  // a quarter of them on the axis
    profile.vertices[static_cast<std::size_t>(profile.count++)] = {
        x, static_cast<double>(bytes[i + 1])};
  }
  checkMeshes(profile, bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const ShapeDecodeResult decoded = decodeShapeFile(bytes);
  checkDecoding(bytes, decoded);
  if (decoded.ok) {
    checkWorld(bytes, decoded.profile);
    checkMeshes(decoded.profile, size);
  }
  checkPixelProfile(bytes);
  return 0;
}
