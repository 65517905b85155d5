// Shape files on the disk services: what loads, what fails with its message and leaves the
// shape alone, and what a write leaves on disk.
#include "shapefile/shape_file_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/disk.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "shapefile/real48.h"

namespace clayvane {
namespace {

using test::Input;

// Dismisses a message box by clicking its button; a run without a box ends cleanly too.
constexpr Point kAway{600, 300};

// n vertices of distinct whole coordinates, x then y, as Real48 pairs.
std::string vertexBytes(int n) {
  std::string out;
  // Counting from 1, the first vertex is (11, 23) and the second (21, 43). Every x ends in 1 and
  // every y in 3, so no two values coincide and a misplaced real is noticed.
  for (int i = 1; i <= n; ++i) {
    for (double v : {10.0 * i + 1, 20.0 * i + 3}) {
      const Real48 r = encodeReal48(v);
      // The length is passed explicitly because the reals contain zero bytes, at which a plain C
      // string would end.
      out.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
  }
  return out;
}

// The shape in the store before each operation. Failed reads must leave it there, and the write
// tests that set no shape of their own save its two vertices as 24 bytes.
Profile oldProfile() {
  Profile p;
  p.count = 2;
  p.vertices[0] = {5.5, 100.0};
  p.vertices[1] = {42.0, 250.0};
  return p;
}

// Compares the bits of each vertex, so unlike == it tells -0.0 from 0.0. Slots beyond the count
// are left out.
bool sameProfile(const Profile& a, const Profile& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (std::memcmp(&a.vertices[static_cast<std::size_t>(i)],
                    &b.vertices[static_cast<std::size_t>(i)], sizeof(ProfileVertex)) != 0)
      return false;
  return true;
}

// Puts a known shape and the name OLD in the store before each test, so that both a change and the
// lack of one can be seen.
class ShapeFileOpsTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    shapeStore.profile = oldProfile();
    shapeStore.currentFileName = "OLD";
  }
  // Runs op with an empty script: the run ends with status 3 exactly when a box waits.
  headless::RunOutcome runWithoutAnswer(const std::function<void()>& op) {
    return test::runScreen({Input::Mouse, kAway}, "", op);
  }
};

// One file to read, given by its size, together with the number of vertices that must arrive in
// the store.
struct ReadCase {
  const char* name;
  int size;  // -1: no file
  bool readOnly;
  int loaded;  // vertices loaded, 0 for a failure
};

TEST_F(ShapeFileOpsTest, ReadLoadsUpToThirteenVerticesOrFailsChangingNothing) {
  const ReadCase cases[] = {
      {"missing", -1, false, 0},
      {"read-only", 24, true, 0},
      {"empty", 0, false, 0},
      {"one real", 6, false, 0},
      {"three reals", 18, false, 0},
      {"twelve and a stray byte", 145, false, 0},
      {"one vertex", 12, false, 1},
      {"two vertices", 24, false, 2},
      {"thirteen vertices", 156, false, 13},
      {"thirteen and a stray byte", 157, false, 13},
      {"fourteen vertices", 168, false, 13},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    shapeStore.profile = oldProfile();
    shapeStore.currentFileName = "OLD";
    const std::filesystem::path file = dir() / "VASE.POT";
    // Takes away the file of the case before, which may be read-only and so stand in the way of
    // writing the new one. It also makes the missing case really missing.
    std::filesystem::remove(file);
    if (c.size >= 0) {
      // Cuts fourteen vertices, 168 bytes, down to the wanted size: 145 keeps twelve vertices and
      // one byte of the next, 157 keeps thirteen and one byte.
      std::string bytes = vertexBytes(14).substr(0, static_cast<std::size_t>(c.size));
      bytes.resize(static_cast<std::size_t>(c.size), '\x7f');
      test::writeFileBytes(file, bytes);
      if (c.readOnly) test::makeReadOnly(file);
    }
    const auto outcome = runWithoutAnswer([] { readShapeFile("VASE.POT"); });
    if (c.loaded == 0) {
      // With an empty script a message box has nobody to close it, so a failure is recognised by
      // the run ending at the box.
      ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
      EXPECT_TRUE(test::messageShown("Fail to read VASE.POT !"));
      // Neither the shape nor the name may change on failure, so a file has to be found good
      // before anything reaches the store.
      EXPECT_TRUE(sameProfile(shapeStore.profile, oldProfile()));
      EXPECT_EQ(shapeStore.currentFileName, "OLD");
      continue;
    }
    ASSERT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(shapeStore.currentFileName, "VASE");
    ASSERT_EQ(shapeStore.profile.count, c.loaded);
    for (int i = 0; i < c.loaded; ++i) {
      // The loop counts from 0 but vertexBytes numbers its vertices from 1, hence the i + 1.
      EXPECT_EQ(shapeStore.profile.vertices[static_cast<std::size_t>(i)].x, 10.0 * (i + 1) + 1);
      EXPECT_EQ(shapeStore.profile.vertices[static_cast<std::size_t>(i)].y, 20.0 * (i + 1) + 3);
    }
  }
}

TEST_F(ShapeFileOpsTest, FailedReadMessageClosesWithOk) {
  const auto outcome =
      test::runScreen({Input::Mouse, kAway}, "click 320 110", [] { readShapeFile("NONE.POT"); });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_TRUE(sameProfile(shapeStore.profile, oldProfile()));
  // The failed open must not leave its error pending, or a later disk operation would seem to have
  // failed.
  EXPECT_EQ(ioResult(), 0);
}

TEST_F(ShapeFileOpsTest, WriteStoresTwelveBytesAVertexAndReadsBackBitForBit) {
  for (int n = 1; n <= MaxProfileVertices; ++n) {
    SCOPED_TRACE(std::to_string(n) + " vertices");
    Profile p;
    p.count = n;
    for (int i = 0; i < n; ++i)
      p.vertices[static_cast<std::size_t>(i)] = {i * 17.0 + 0.25, 349.0 - i * 3};
    shapeStore.profile = p;
    shapeStore.currentFileName = "OLD";
    auto outcome = runWithoutAnswer([] { writeShapeFile("POT1.POT"); });
    ASSERT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(shapeStore.currentFileName, "POT1");
    const std::string bytes = test::readFileBytes(dir() / "POT1.POT");
    ASSERT_EQ(bytes.size(), 12u * static_cast<unsigned>(n));
    const Real48 firstY = encodeReal48(p.vertices[0].y);
    // Bytes 6 to 11 of the file are the first vertex's y. Looking at them directly fixes the order
    // on disk, which the read back alone would not.
    EXPECT_EQ(bytes.substr(6, 6), std::string(reinterpret_cast<const char*>(firstY.data()), 6));

    // The old shape goes back into the store first; otherwise the written one would still be there
    // and the comparison would pass even if the read did nothing.
    shapeStore.profile = oldProfile();
    outcome = runWithoutAnswer([] { readShapeFile("POT1.POT"); });
    ASSERT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_TRUE(sameProfile(shapeStore.profile, p));
  }
}

// The file shrinks from 168 bytes to the 24 of the old profile. If the surplus stayed on disk, a
// later load would take thirteen vertices instead of two.
TEST_F(ShapeFileOpsTest, SavingOverALongerFileLeavesExactlyTheNewLength) {
  test::writeFileBytes(dir() / "BIG.POT", vertexBytes(14));
  const auto outcome = runWithoutAnswer([] { writeShapeFile("BIG.POT"); });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(test::readFileBytes(dir() / "BIG.POT").size(), 24u);
}

// One way for a write to fail. The preparation is a function so that the test can call it within
// the run.
struct WriteFailCase {
  const char* name;
  const char* fileName;
  std::function<void()> prepare;  // inside the run, after the platform was reset
};

TEST_F(ShapeFileOpsTest, FailedWriteReportsAndLeavesTheOldFile) {
  // Five vertices, 60 bytes, which cannot be mistaken for the 24 bytes that each case tries to
  // write.
  const std::string old = vertexBytes(5);
  test::writeFileBytes(dir() / "KEEP.POT", old);
  test::writeFileBytes(dir() / "RO.POT", old);
  test::makeReadOnly(dir() / "RO.POT");
  test::writeFileBytes(dir() / "PLAIN", "a regular file");
  // The number given with a fault counts the operations that still succeed before it. Two vertices
  // are four reals, so a fault after 2 writes strikes halfway through the file.
  const WriteFailCase cases[] = {
      {"disk full on the first record", "KEEP.POT", [] { injectDiskFault(DiskOp::Write, 0); }},
      {"disk full on the third record", "KEEP.POT", [] { injectDiskFault(DiskOp::Write, 2); }},
      {"close fails", "KEEP.POT", [] { injectDiskFault(DiskOp::Close, 0); }},
      {"create fails", "KEEP.POT", [] { injectDiskFault(DiskOp::Create, 0); }},
      {"read-only file", "RO.POT", [] {}},
      {"under a regular file", "PLAIN/X.POT", [] {}},
  };
  for (const WriteFailCase& c : cases) {
    SCOPED_TRACE(c.name);
    shapeStore.currentFileName = "OLD";
    const auto outcome = runWithoutAnswer([&] {
      // Has to come right before the write and inside the run.
      c.prepare();
      writeShapeFile(c.fileName);
    });
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_TRUE(test::messageShown(std::string("Fail to write ") + c.fileName + " !"));
    EXPECT_EQ(shapeStore.currentFileName, "OLD");
    EXPECT_TRUE(sameProfile(shapeStore.profile, oldProfile()));
  }
  // Checked once after all cases: the file has by then survived four failures, the one on closing
  // included, so the old contents may be given up only when the new ones are completely written.
  EXPECT_EQ(test::readFileBytes(dir() / "KEEP.POT"), old);
  EXPECT_EQ(test::readFileBytes(dir() / "RO.POT"), old);
  EXPECT_FALSE(std::filesystem::exists(dir() / "PLAIN" / "X.POT"));
}

TEST_F(ShapeFileOpsTest, FileExistsOnlyForFilesOpenForReadingAndWriting) {
  // An empty file counts as existing: the size plays no part here, although reading it as a shape
  // would fail.
  test::writeFileBytes(dir() / "A.POT", "");
  test::writeFileBytes(dir() / "B.POT", vertexBytes(2));
  test::makeReadOnly(dir() / "B.POT");
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {{"A.POT", true}, {"B.POT", false}, {"C.POT", false}, {"A.POT/X", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables start with values the checks below reject, so the test cannot pass if the
    // lambda is never run.
    bool exists = !c.exists;
    int indicator = -1;
    const auto outcome = runWithoutAnswer([&] {
      exists = fileExists(c.name);
      // Read straight after the call, so an error left behind by a failed open would be seen here.
      indicator = ioResult();
    });
    EXPECT_EQ(outcome.status, 0) << outcome.message;  // shows nothing
    EXPECT_EQ(exists, c.exists);
    EXPECT_EQ(indicator, 0);  // read and cleared by the test itself
  }
}

}  // namespace
}  // namespace clayvane
