// The Export WRL command: the overwrite question, the messages, and the file on disk compared
// byte for byte with the world's text.
#include "vrml/export_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/disk.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "vrml/vrml_text.h"

namespace clayvane {
namespace {

using test::Input;

// Runs the export command on a small three-point profile and checks both the message on the screen
// and the bytes on disk. The script plays the user's mouse. When it runs out while the command
// still waits, the run ends with a script mismatch and the question or message stays on the page
// to be inspected; a further click that closes the message lets the run end with status 0. The
// expected text is built from the mesh the export leaves behind, so it can be asked for only after
// a run.
constexpr Point kAway{600, 300};
const std::string kOldText = "old world\r\n";

class ExportCommandTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Profile& p = shapeStore.profile;
    // The count must match the vertices filled in below.
    p.count = 3;
    p.vertices[0] = {0.0, 40.0};
    p.vertices[1] = {80.5, 120.0};
    p.vertices[2] = {35.0, 300.0};
    shapeStore.currentFileName = "NONAME";
  }
  std::filesystem::path wrl() const { return dir() / "NONAME.WRL"; }
  // The text of the world for the grid the export left in the mesh.
  static std::string expectedText() {
    // The grid holds 18 points for each profile vertex, 54 for the three set up here.
    EXPECT_EQ(shapeStore.mesh.count, 18 * shapeStore.profile.count);
    return vrmlText(shapeStore.mesh, shapeStore.profile.count);
  }
  static headless::RunOutcome run(
      std::string_view script, const std::function<void()>& prepare = [] {}) {
    return test::runScreen({Input::Mouse, kAway}, script, [&] {
      // Runs inside the scripted run, directly before the command, so that an injected fault meets
      // the export's own disk calls.
      prepare();
      exportWrl();
    });
  }
};

TEST_F(ExportCommandTest, NewFileIsWrittenWithoutAQuestion) {
  // With no input the run stops at the closing message, and the file must already be complete by
  // then.
  const auto outcome = run("");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(test::messageShown("Generating NONAME.WRL succeed..."));
  EXPECT_EQ(test::readFileBytes(wrl()), expectedText());
  EXPECT_EQ(shapeStore.currentFileName, "NONAME");
  EXPECT_EQ(shapeStore.profile.count, 3);
}

TEST_F(ExportCommandTest, NameKeepsTheShapesLetterCase) {
  shapeStore.currentFileName = "vase";
  const auto outcome = run("click 320 110");
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(test::readFileBytes(dir() / "vase.WRL"), expectedText());
}

TEST_F(ExportCommandTest, ExistingFileIsReplacedOnlyAfterYes) {
  test::writeFileBytes(wrl(), kOldText);
  // The empty script stops at the question, so this shows that nothing is written before the
  // answer.
  auto outcome = run("");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(test::questionShown("Overwrite the old NONAME.WRL file"));
  EXPECT_EQ(test::readFileBytes(wrl()), kOldText);

  // Pressing both buttons together answers yes. The script has nothing to close the message with,
  // so the run still ends in a mismatch.
  outcome = run("press left right\nrelease");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(test::messageShown("Generating NONAME.WRL succeed..."));
  EXPECT_EQ(test::readFileBytes(wrl()), expectedText());
}

TEST_F(ExportCommandTest, NoLeavesTheOldFileByteForByte) {
  test::writeFileBytes(wrl(), kOldText);
  auto outcome = run("click 381 116");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(test::messageShown("Proccess canceled !"));
  EXPECT_EQ(test::readFileBytes(wrl()), kOldText);
  EXPECT_EQ(shapeStore.mesh.count, 18 * 3);  // the grid is built either way

  // The first click answers no and the second closes the message, so the command returns.
  outcome = run("click 381 116\nclick 320 110");
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(test::readFileBytes(wrl()), kOldText);
}

TEST_F(ExportCommandTest, ReadOnlyFileCountsAsAbsentAndFailsToWrite) {
  test::writeFileBytes(wrl(), kOldText);
  // The file cannot be opened for writing, so no question is asked and the empty script already
  // reaches the failure message.
  test::makeReadOnly(wrl());
  const auto outcome = run("");
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(test::messageShown("Fail to write NONAME.WRL !"));
  EXPECT_EQ(test::readFileBytes(wrl()), kOldText);
}

TEST_F(ExportCommandTest, WriteFaultsAreReportedAndKeepTheOldFile) {
  struct Fault {
    const char* name;
    DiskOp op;
    int skip;  // the existence test's own close comes first
  };
  // The number is how many calls of that kind succeed first. With 40, the fault strikes when part
  // of the text has already been written.
  const Fault faults[] = {{"create", DiskOp::Create, 0},
                          {"first line", DiskOp::Write, 0},
                          {"a later line", DiskOp::Write, 40},
                          {"close", DiskOp::Close, 1}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Each case starts from the old text again, and its presence brings up the question that the
    // script answers with yes.
    test::writeFileBytes(wrl(), kOldText);
    const auto outcome = run("press left right\nrelease", [&f] { injectDiskFault(f.op, f.skip); });
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_TRUE(test::messageShown("Fail to write NONAME.WRL !"));
    // Must hold even after 40 good writes, so unfinished output may never take the old file's
    // place.
    EXPECT_EQ(test::readFileBytes(wrl()), kOldText);
    // The command has to use up the error itself, or a later disk check would see it.
    EXPECT_EQ(ioResult(), 0);
  }
}

}  // namespace
}  // namespace clayvane
