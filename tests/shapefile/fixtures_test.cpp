// Shape files written by an independent Real48 writer decode to their listed values, and those
// values encode back to the very same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shapefile/real48.h"
#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

// One line of a listing: the six bytes as they stand in the shape file and the number they must
// decode to.
struct Record {
  Real48 bytes{};
  double value = 0.0;
};

std::string fixturePath(const std::string& name) {
  return std::string(CLAYVANE_FIXTURES) + "/real48/" + name;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  // Binary mode keeps the bytes untouched on platforms that translate line ends. A file that
  // cannot be opened records a failure and yields an empty vector, since EXPECT does not leave the
  // function.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Lines "number offset b0 b1 b2 b3 b4 b5 value"; lines starting with '#' are comments.
std::vector<Record> readListing(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<Record> records;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int number = 0;
    std::size_t offset = 0;
    fields >> number >> offset;
    // Each record takes 6 bytes, so the third line must give offset 12. This catches a listing
    // with a lost, doubled or misplaced line.
    EXPECT_EQ(offset, 6 * records.size()) << line;
    Record record;
    for (std::uint8_t& byte : record.bytes) {
      std::string hex;
      // The byte is read as text first, because extracting straight into a uint8_t would take a
      // single character instead of a hex number.
      fields >> hex;
      byte = static_cast<std::uint8_t>(std::strtoul(hex.c_str(), nullptr, 16));
    }
    std::string value;
    fields >> value;
    EXPECT_FALSE(fields.fail()) << line;
    record.value = std::strtod(value.c_str(), nullptr);
    records.push_back(record);
  }
  return records;
}

class Real48Fixture : public ::testing::TestWithParam<const char*> {};

TEST_P(Real48Fixture, DecodesToTheListedValuesAndEncodesToTheSameBytes) {
  const std::string name = GetParam();
  const std::vector<std::uint8_t> file = readBytes(fixturePath(name + ".POT"));
  const std::vector<Record> records = readListing(fixturePath(name + ".txt"));
  // The loop below reads six file bytes for each listed record, so the sizes must agree before any
  // iterator is formed.
  ASSERT_EQ(file.size(), 6 * records.size());
  // A vertex is two reals, x then y, so an odd number of records could not be paired.
  ASSERT_EQ(records.size() % 2, 0U);

  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(),
                           file.begin() + static_cast<std::ptrdiff_t>(6 * i)))
        << i;
    // Exact equality is meant: a Real48 has fewer fraction and exponent bits than a double, so
    // decoding loses nothing.
    EXPECT_EQ(decodeReal48(r.bytes), r.value) << name << " record " << i + 1;
    EXPECT_EQ(encodeReal48(r.value), r.bytes) << name << " record " << i + 1;
  }

  const ShapeDecodeResult decoded = decodeShapeFile(file);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.profile.count, static_cast<int>(records.size() / 2));
  for (int v = 0; v < decoded.profile.count; ++v) {
    const ProfileVertex& vertex = decoded.profile.vertices[static_cast<std::size_t>(v)];
    // Vertex v takes records 2v and 2v + 1; vertex 3, for example, is made of records 6 and 7,
    // counted from 0.
    EXPECT_EQ(vertex.x, records[2 * static_cast<std::size_t>(v)].value);
    EXPECT_EQ(vertex.y, records[2 * static_cast<std::size_t>(v) + 1].value);
  }
  // This can hold only for files of at most 13 vertices, because decoding stops there and the rest
  // would be missing from the new bytes.
  EXPECT_EQ(encodeShapeFile(decoded.profile), file);
}

// Each name selects a pair of files, the .POT and its .txt listing. The lambda uses the same name
// as the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(IndependentWriter, Real48Fixture,
                         ::testing::Values("VASE", "FRACTS", "EXTREMES"),
                         [](const auto& paramInfo) { return std::string(paramInfo.param); });

}  // namespace
}  // namespace clayvane
