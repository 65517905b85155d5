// Shape files as bytes: the reading loop over 12-byte vertex records and its inverse.
#include "shapefile/shape_codec.h"

#include <algorithm>
#include <string>

#include "shapefile/real48.h"

namespace clayvane {
namespace {

constexpr std::size_t kRealSize = 6;
constexpr std::size_t kVertexSize = 2 * kRealSize;

// Reads one 6-byte record at position, advancing it; false when fewer than 6 bytes remain.
bool readReal(std::span<const std::uint8_t> bytes, std::size_t& position, double& value) {
  if (bytes.size() - position < kRealSize) return false;
  Real48 record{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), kRealSize, record.begin());
  value = decodeReal48(record);
  position += kRealSize;
  return true;
}

void appendReal(std::vector<std::uint8_t>& out, double value) {
  const Real48 record = encodeReal48(value);
  out.insert(out.end(), record.begin(), record.end());
}

}  // namespace

ShapeDecodeResult decodeShapeFile(std::span<const std::uint8_t> bytes) {
  ShapeDecodeResult result;
  if (bytes.empty()) {
    result.error = "empty file";
    return result;
  }
  // Thirteen vertices never need more than this; what follows is never looked at.
  bytes = bytes.first(std::min(bytes.size(), kShapeFileReadLimit));

  Profile profile;
  std::size_t position = 0;
  int count = 0;
  // The body runs at least once and stops at the end of the data or after 13 vertices.
  do {
    ProfileVertex& vertex = profile.vertices[static_cast<std::size_t>(count)];
    ++count;
    if (!readReal(bytes, position, vertex.x) || !readReal(bytes, position, vertex.y)) {
      result.error = std::to_string(bytes.size()) + " bytes do not make whole vertices";
      return result;
    }
  } while (position < bytes.size() && count < MaxProfileVertices);

  profile.count = count;
  result.ok = true;
  result.profile = profile;
  return result;
}

std::vector<std::uint8_t> encodeShapeFile(const Profile& profile) {
  const int count = std::clamp(profile.count, 0, MaxProfileVertices);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(count) * kVertexSize);
  for (int i = 0; i < count; ++i) {
    const ProfileVertex& vertex = profile.vertices[static_cast<std::size_t>(i)];
    appendReal(out, vertex.x);
    appendReal(out, vertex.y);
  }
  return out;
}

}  // namespace clayvane
