// The Load and Save commands: the SAVING POTTERY DATA dialog, the names it makes and the
// characters it takes, the overwrite question, cancelling, failed writes, and Load's picker,
// question and failures, and a file name beyond ASCII from Load to Save.
#include "shapefile/load_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;
using test::Input;
using test::rectIs;
using test::textIs;

// Lies outside the dialog's frame, which the first test finds between x 112 and 522 and y 32 and
// 102.
constexpr Point kAway{600, 300};
// The three button clicks share one row and differ in x only: OK of a message box, then Yes and No
// of a question.
constexpr const char* kClickOk = "click 320 111\n";
constexpr const char* kClickYes = "click 280 111\n";
constexpr const char* kClickNo = "click 357 111\n";
// Slack for the command's last wait for a release (two quiet polls count as waiting).
constexpr const char* kSlack = "release\n";

// The count serves as the next free index while filling and ends as the number of vertices. The
// list must not be longer than the profile's array.
Profile profileOf(std::initializer_list<ProfileVertex> vertices) {
  Profile profile;
  for (const ProfileVertex& v : vertices)
    profile.vertices[static_cast<std::size_t>(profile.count++)] = v;
  return profile;
}

// The expected contents of a saved file come from the codec itself; its byte layout is pinned down
// separately by the codec's own tests.
std::string fileBytes(const Profile& profile) {
  const auto bytes = encodeShapeFile(profile);
  return {bytes.begin(), bytes.end()};
}

// Only slots below the count are compared, since those above it carry no meaning and may differ.
bool sameProfile(const Profile& a, const Profile& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.vertices[static_cast<std::size_t>(i)].x != b.vertices[static_cast<std::size_t>(i)].x ||
        a.vertices[static_cast<std::size_t>(i)].y != b.vertices[static_cast<std::size_t>(i)].y)
      return false;
  return true;
}

// The two shapes differ in count, 4 against 3, so a mix-up cannot pass unnoticed. Coordinates such
// as 65.5 and 42.25 are exact in a Real48, which lets a loaded shape be compared with ==.
const Profile kVase = profileOf({{85, 60}, {65.5, 110}, {150, 200}, {1, 315}});
const Profile kCup = profileOf({{40, 100}, {42.25, 180}, {0, 180}});

// Starts each test with the vase in the store under the name NONAME and runs a command against a
// script of input. Status 0 means the command returned; status 3 means the script ran out while
// the command still waited, which leaves the dialog or box on screen for the checks. Many tests
// therefore run a command twice, once to look and once to answer.
class LoadSaveTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    test::ScreenTest::SetUp();
    shapeStore.profile = kVase;
    shapeStore.currentFileName = "NONAME";
  }
  static headless::RunOutcome save(const std::string& script, Input input = Input::Mouse) {
    return test::runScreen({input, kAway}, script, [] { saveShape(); });
  }
  static headless::RunOutcome load(const std::string& script) {
    return test::runScreen({Input::Mouse, kAway}, script, [] { loadShape(); });
  }
  int filesInDir() const {
    // Counts whatever is in the test's directory, so a stray or temporary file left behind by a
    // save is noticed too.
    return static_cast<int>(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()));
  }
};

TEST_F(LoadSaveTest, SaveDialogShowsTitlePromptAndName) {
  // An empty script stops the command at its first wait, with the untouched dialog on screen.
  ASSERT_EQ(save("").status, 3);
  EXPECT_TRUE(rectIs(113, 33, 521, 45, 1));
  EXPECT_TRUE(rectIs(112, 32, 521, 32, 15));
  EXPECT_TRUE(rectIs(522, 32, 522, 102, 8));
  EXPECT_TRUE(textIs(240, 48, "SAVING POTTERY DATA", 9, 1));
  EXPECT_TRUE(textIs(152, 72, "Type file name to write", 2, 1));
  EXPECT_TRUE(textIs(440, 72, ".POT", 2, 1));
  EXPECT_TRUE(textIs(368, 72, "NONAME", 15, 0));
  // The cursor follows the text at 8 pixels a character: the six letters of NONAME take 48, so it
  // stands at 416.
  EXPECT_TRUE(textIs(368 + 48, 72, "_", 15, 0));
}

// One save: what is typed, the file that must appear, and the current name afterwards, which is
// the file name without its extension.
struct SaveCase {
  const char* name;
  std::string script;
  std::string file;
  std::string currentName;
};

TEST_F(LoadSaveTest, SaveWritesTheUpperCasedNameWithPot) {
  const SaveCase cases[] = {
      {"Enter at once", "key enter\n", "NONAME.POT", "NONAME"},
      {"typed in lower case", "type vase\nkey enter\n", "VASE.POT", "VASE"},
      {"mixed signs", "type a1_~`'(\nkey enter\n", "A1_~`'(.POT", "A1_~`'("},
      {"the left button accepts", "type cup\npress left\nrelease\n", "CUP.POT", "CUP"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful save changes the current name, which is also the name the dialog proposes, so
    // each case has to start from NONAME again.
    shapeStore.currentFileName = "NONAME";
    const auto run = save(c.script + kSlack);
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(test::readFileBytes(dir() / c.file), fileBytes(kVase));
    EXPECT_EQ(shapeStore.currentFileName, c.currentName);
    EXPECT_EQ(filesInDir(), 1);
    // Removing the file keeps the count of one valid for the next case and prevents an overwrite
    // question should a name come up again.
    fs::remove(dir() / c.file);
  }
}

// Each printable character typed alone: a character of the set names the file, any other is
// ignored and Enter saves under the proposed name.
TEST_F(LoadSaveTest, NameFieldTakesThe78CharactersOnly) {
  const std::string allowed =
      "abcdefghijklmnopqrstuvwxyz1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ(){}@#$%^&!-_~`'";
  ASSERT_EQ(allowed.size(), 78U);
  // Codes 33 to 126 are the 94 visible ASCII characters, so 78 must be taken and 16 ignored. The
  // space, 32, is tried separately below.
  for (int c = 33; c <= 126; ++c) {
    const char ch = static_cast<char>(c);
    SCOPED_TRACE(std::string("character ") + ch);
    shapeStore.currentFileName = "NONAME";
    const auto run = save(std::string("key ") + ch + "\nkey enter\n" + kSlack);
    ASSERT_EQ(run.status, 0) << run.message;
    const bool taken = allowed.find(ch) != std::string::npos;
    // A typed 'q' must give Q.POT, while a '+' is not in the set and leaves NONAME.POT.
    const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    const std::string file = taken ? std::string(1, upper) + ".POT" : "NONAME.POT";
    EXPECT_TRUE(fs::exists(dir() / file)) << file;
    EXPECT_EQ(filesInDir(), 1);
    // Without this, 'a' would meet the A.POT saved earlier for 'A', and the run would stop at the
    // overwrite question.
    for (const auto& entry : fs::directory_iterator(dir())) fs::remove(entry.path());
  }
  // The space is no key of its own in a script; typed, it is ignored like the others.
  const auto run = save(std::string("type  x\nkey enter\n") + kSlack);
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_TRUE(fs::exists(dir() / "X.POT"));
}

TEST_F(LoadSaveTest, ExistingFileAsksBeforeOverwriting) {
  // These three bytes are no shape file, so any write to the file shows up in its contents.
  test::writeFileBytes(dir() / "VASE.POT", "old");
  // The current name differs from the typed one, so the field shows which of the two comes back
  // after No.
  shapeStore.currentFileName = "CUP";
  // The script ends before the question is answered, so the run stops there and nothing is written
  // yet.
  ASSERT_EQ(save("type vase\nkey enter\n").status, 3);
  EXPECT_TRUE(test::questionShown("Overwrite the old VASE.POT file"));

  // No: the field comes back with the current name, not the text typed before.
  ASSERT_EQ(save(std::string("type vase\nkey enter\n") + kClickNo).status, 3);
  EXPECT_TRUE(textIs(368, 72, "CUP", 15, 0));
  EXPECT_TRUE(textIs(368 + 24, 72, "_", 15, 0));
  // CUP and its cursor end at pixel 399. The cells from 400 to 431 must be blank, because the
  // cursor after the longer VASE stood at 400 and would otherwise remain visible.
  EXPECT_TRUE(rectIs(368 + 32, 72, 368 + 63, 79, 0));
  EXPECT_EQ(test::readFileBytes(dir() / "VASE.POT"), "old");

  // Yes writes and closes the dialog.
  const auto run = save(std::string("type vase\nkey enter\n") + kClickYes + kSlack);
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(test::readFileBytes(dir() / "VASE.POT"), fileBytes(kVase));
  EXPECT_EQ(shapeStore.currentFileName, "VASE");
}

TEST_F(LoadSaveTest, CancelSavesNothing) {
  // Covers Esc with the mouse in use, the right button, and Esc with the keyboard alone. Two of
  // them type a name first, which must not become the current name.
  for (const auto& [input, script] : {std::pair{Input::Mouse, "type vase\nkey esc\n"},
                                      std::pair{Input::Mouse, "press right\nrelease\n"},
                                      std::pair{Input::Keyboard, "type cup\nkey esc\n"}}) {
    SCOPED_TRACE(script);
    // Only the mouse runs get the extra release; the keyboard run has no button to let go of.
    const auto run = save(std::string(script) + (input == Input::Mouse ? kSlack : ""), input);
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_EQ(filesInDir(), 0);
    EXPECT_EQ(shapeStore.currentFileName, "NONAME");
  }
}

TEST_F(LoadSaveTest, FailedWriteReportsAndEndsTheDialog) {
  const auto open = test::runScreen({Input::Mouse, kAway}, "type vase\nkey enter\n", [] {
    // The fault is set inside the run because starting a run resets the platform, which would drop
    // a fault set earlier. The second run below has to set it again for the same reason.
    injectDiskFault(DiskOp::Write);
    saveShape();
  });
  ASSERT_EQ(open.status, 3);
  EXPECT_TRUE(test::messageShown("Fail to write VASE.POT !"));

  const auto run =
      test::runScreen({Input::Mouse, kAway}, std::string("type vase\nkey enter\n") + kClickOk, [] {
        injectDiskFault(DiskOp::Write);
        saveShape();
      });
  // Closing the message also ends the dialog: the command returns without asking for another name.
  EXPECT_EQ(run.status, 0) << run.message;
  // No partly written file may stay behind, and the current name changes only after a write that
  // succeeded.
  EXPECT_FALSE(fs::exists(dir() / "VASE.POT"));
  EXPECT_EQ(shapeStore.currentFileName, "NONAME");
}

TEST_F(LoadSaveTest, LoadAsksThenReplacesWhateverTheProfileHolds) {
  test::writeFileBytes(dir() / "CUP.POT", fileBytes(kCup));
  // A profile filled to capacity, the hardest starting point: if loading added to the old vertices
  // instead of replacing them, there would be no room.
  Profile full;
  for (int i = 0; i < MaxProfileVertices; ++i)
    full.vertices[static_cast<std::size_t>(full.count++)] = {10.0 + i, 20.0 * i};
  for (const Profile& before : {Profile{}, kVase, full}) {
    SCOPED_TRACE(before.count);
    shapeStore.profile = before;
    shapeStore.currentFileName = "NONAME";
    // The click picks the only file in the list and the run then stops at the question. The next
    // run starts the command afresh and answers it.
    ASSERT_EQ(load("click 50 12\n").status, 3);
    EXPECT_TRUE(test::questionShown("Are you sure want to load CUP.POT"));

    const auto run = load(std::string("click 50 12\n") + kClickYes + kSlack);
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_TRUE(sameProfile(shapeStore.profile, kCup));
    EXPECT_EQ(shapeStore.currentFileName, "CUP");
  }
}

TEST_F(LoadSaveTest, LoadCancelledOrRefusedChangesNothing) {
  test::writeFileBytes(dir() / "CUP.POT", fileBytes(kCup));
  // The two ways out before anything is read: the right button in the picker, and No to the
  // question.
  for (const std::string& script :
       {std::string("click 50 100 right\n"), std::string("click 50 12\n") + kClickNo}) {
    SCOPED_TRACE(script);
    const auto run = load(script + kSlack);
    EXPECT_EQ(run.status, 0) << run.message;
    EXPECT_TRUE(sameProfile(shapeStore.profile, kVase));
    EXPECT_EQ(shapeStore.currentFileName, "NONAME");
  }
}

TEST_F(LoadSaveTest, LoadWithoutShapeFilesEndsAfterTheMessage) {
  // With no shape file to offer, the command shows a message in place of the picker, and closing
  // that message ends it.
  ASSERT_EQ(load("").status, 3);
  EXPECT_TRUE(test::messageShown("Can not found file *.POT on the active directory !"));
  const auto run = load(std::string(kClickOk) + kSlack);
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_TRUE(sameProfile(shapeStore.profile, kVase));
}

TEST_F(LoadSaveTest, LoadOfReadOnlyFileFails) {
  test::writeFileBytes(dir() / "CUP.POT", fileBytes(kCup));
  test::makeReadOnly(dir() / "CUP.POT");
  // A read-only file is still listed and still asked about; it is refused only when the read
  // itself is tried, after Yes.
  ASSERT_EQ(load(std::string("click 50 12\n") + kClickYes).status, 3);
  EXPECT_TRUE(test::messageShown("Fail to read CUP.POT !"));
  // One click each for the picker, the question and the failure message, after which the command
  // returns with the old shape in place.
  const auto run = load(std::string("click 50 12\n") + kClickYes + kClickOk + kSlack);
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_TRUE(sameProfile(shapeStore.profile, kVase));
  EXPECT_EQ(shapeStore.currentFileName, "NONAME");
}

// A host file named with an e with an acute accent: the question shows it in the font's code
// 130, Load keeps its bytes, and Save with the unedited name asks to overwrite that very file
// and writes it, adding no other.
TEST_F(LoadSaveTest, NonAsciiFileNameLoadsAndSavesTheSameFile) {
  // The two escaped bytes are the UTF-8 form of the accented letter. The rest of the name is in
  // lower case, so the picker must also find files whose extension is not written .POT.
  const fs::path file = dir() / "caf\xC3\xA9.pot";
  test::writeFileBytes(file, fileBytes(kCup));
  ASSERT_EQ(load("click 50 12\n").status, 3);
  EXPECT_TRUE(test::questionShown("Are you sure want to load CAF\x82.POT"));
  const auto loaded = load(std::string("click 50 12\n") + kClickYes + kSlack);
  ASSERT_EQ(loaded.status, 0) << loaded.message;
  EXPECT_TRUE(sameProfile(shapeStore.profile, kCup));
  // Only the ASCII letters are upper-cased. The two bytes of the accented letter stay as they
  // were, so the name can still lead back to the file on disk.
  EXPECT_EQ(shapeStore.currentFileName, "CAF\xC3\xA9");

  // Another shape is put in the store, so the bytes found at the end can only come from the save.
  shapeStore.profile = kVase;
  ASSERT_EQ(save("").status, 3);
  // The accented letter is two bytes in the name but one cell on screen, so the cursor stands in
  // the fifth cell and not the sixth.
  EXPECT_TRUE(textIs(368, 72, "CAF\x82_", 15, 0));
  ASSERT_EQ(save("key enter\n").status, 3);
  EXPECT_TRUE(test::questionShown("Overwrite the old CAF\x82.POT file"));
  const auto saved = save(std::string("key enter\n") + kClickYes + kSlack);
  EXPECT_EQ(saved.status, 0) << saved.message;
  EXPECT_EQ(test::readFileBytes(file), fileBytes(kVase));
  // A save under the upper-cased name would have made a second file on a file system that tells
  // case apart; the count rules that out.
  EXPECT_EQ(filesInDir(), 1);
}

}  // namespace
}  // namespace clayvane
