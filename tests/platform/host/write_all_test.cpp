// The host write loop over a seam that answers each write call as a host may: whole, in part,
// interrupted, failing, or taking nothing. Whatever comes after the scripted answers is
// written whole, so a loop that went on after a call that took nothing would end with success
// rather than run for ever.
#include "platform/host/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace clayvane {
namespace {

enum class Answer { Whole, ThreeBytes, Interrupted, Nothing, NoSpace };

struct FakeHost {
  std::vector<Answer> answers;
  std::size_t next = 0;
  std::vector<off_t> offsets;  // of each call, -1 for a plain write
};
FakeHost fake;

ssize_t hostWrite(int fd, const void* data, std::size_t size, off_t offset) {
  return offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
}

ssize_t fakeWrite(int fd, const void* data, std::size_t size, off_t offset) {
  fake.offsets.push_back(offset);
  const Answer answer = fake.next < fake.answers.size() ? fake.answers[fake.next++] : Answer::Whole;
  switch (answer) {
    case Answer::Whole:
      return hostWrite(fd, data, size, offset);
    case Answer::ThreeBytes:
      return hostWrite(fd, data, std::min<std::size_t>(size, 3), offset);
    case Answer::Interrupted:
      errno = EINTR;
      return -1;
    case Answer::Nothing:
      return 0;
    case Answer::NoSpace:
      errno = ENOSPC;
      return -1;
  }
  return -1;
}

struct WriteCase {
  const char* name;
  std::vector<Answer> answers;
  bool ok;
  int error;                // errno after a failure
  std::size_t written;      // bytes reported written
  std::vector<off_t> done;  // bytes already written at each call
};

const std::vector<WriteCase>& cases() {
  using enum Answer;
  static const std::vector<WriteCase> table = {
      {"one call takes all", {}, true, 0, 10, {0}},
      {"pieces", {ThreeBytes, ThreeBytes, ThreeBytes}, true, 0, 10, {0, 3, 6, 9}},
      {"interrupted calls are made again",
       {Interrupted, ThreeBytes, Interrupted},
       true,
       0,
       10,
       {0, 0, 3, 3}},
      {"a call that takes nothing ends it", {ThreeBytes, Nothing}, false, EIO, 3, {0, 3}},
      {"nothing taken at all", {Nothing}, false, EIO, 0, {0}},
      {"a failing call ends it", {ThreeBytes, NoSpace}, false, ENOSPC, 3, {0, 3}},
  };
  return table;
}

constexpr std::string_view kText = "abcdefghij";
constexpr std::string_view kBefore = "0123";  // already in the file that writeAllAt writes into

class WriteAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / "clayvane-write-XXXXXX").string();
    fd_ = ::mkstemp(path_.data());
    ASSERT_GE(fd_, 0);
    fake = FakeHost{};
    setHostWriteForTest(&fakeWrite);
  }
  void TearDown() override {
    setHostWriteForTest(nullptr);
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  void restart(const WriteCase& c, std::string_view before) {
    ASSERT_EQ(::ftruncate(fd_, 0), 0);
    ASSERT_EQ(::pwrite(fd_, before.data(), before.size(), 0), static_cast<ssize_t>(before.size()));
    ASSERT_EQ(::lseek(fd_, static_cast<off_t>(before.size()), SEEK_SET),
              static_cast<off_t>(before.size()));
    fake = FakeHost{c.answers, 0, {}};
    errno = 0;
  }
  std::string contents() const {
    std::string text(64, '\0');
    const ssize_t n = ::pread(fd_, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
  }
  void expectOutcome(const WriteCase& c, bool ok, int error, std::size_t written) {
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(contents(), std::string(kBefore) + std::string(kText.substr(0, c.written)));
  }

  std::string path_;
  int fd_ = -1;
};

TEST_F(WriteAllTest, AtTheFilesPosition) {
  for (const WriteCase& c : cases()) {
    SCOPED_TRACE(c.name);
    restart(c, kBefore);
    std::size_t written = 99;
    const bool ok = writeAll(fd_, kText.data(), kText.size(), &written);
    const int error = errno;
    expectOutcome(c, ok, error, written);
    EXPECT_EQ(fake.offsets, std::vector<off_t>(c.done.size(), -1));
  }
}

// Each call of writeAllAt goes where the bytes before it ended, and the position stays.
TEST_F(WriteAllTest, AtAnOffset) {
  for (const WriteCase& c : cases()) {
    SCOPED_TRACE(c.name);
    restart(c, kBefore);
    ASSERT_EQ(::lseek(fd_, 1, SEEK_SET), 1);
    std::size_t written = 99;
    const bool ok = writeAllAt(fd_, kText.data(), kText.size(), 4, &written);
    const int error = errno;
    expectOutcome(c, ok, error, written);
    std::vector<off_t> offsets;
    for (const off_t done : c.done) offsets.push_back(4 + done);
    EXPECT_EQ(fake.offsets, offsets);
    EXPECT_EQ(::lseek(fd_, 0, SEEK_CUR), 1);
  }
}

TEST_F(WriteAllTest, NothingToWriteCallsNothing) {
  EXPECT_TRUE(writeAll(fd_, kText.data(), 0));
  EXPECT_TRUE(writeAllAt(fd_, kText.data(), 0, 4));
  EXPECT_TRUE(fake.offsets.empty());
}

}  // namespace
}  // namespace clayvane
