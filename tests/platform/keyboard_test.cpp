// The keyboard services fed directly through the input door: the type-ahead buffer and its
// extended keys, the flush, the key-held test and the key repeat on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/input_feed.h"
#include "platform/keyboard.h"

namespace clayvane {
namespace {

constexpr KeyStroke charKey(std::uint8_t code) {
  return {code, 0, false};
}
constexpr KeyStroke extKey(std::uint8_t scan) {
  return {0, scan, true};
}

std::vector<int> drainKeys() {
  std::vector<int> codes;
  while (keyPressed()) codes.push_back(readKey());
  return codes;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { resetInput(); }
  void TearDown() override { resetInput(); }
};

TEST_F(KeyboardTest, ExtendedKeyReadsAsZeroThenScanCode) {
  feedKeyDown(1, charKey('a'));
  feedKeyDown(2, extKey(kScanShiftF1 + 4));  // Shift+F5
  feedKeyDown(3, charKey(13));
  EXPECT_EQ(drainKeys(), (std::vector<int>{'a', 0, 88, 13}));
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, KeyAvailableWhileScanCodeWaits) {
  feedKeyDown(1, extKey(kScanEnd));
  ASSERT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), kScanEnd);
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, FlushEmptiesBufferButKeepsScanCodeAlreadyStarted) {
  feedKeyDown(1, extKey(kScanEnd));
  feedKeyUp(1);
  feedKeyDown(2, charKey('x'));
  feedKeyUp(2);
  ASSERT_EQ(readKey(), 0);
  flushKeyboard();
  // The 0 was read: the scan code is the next read, 'x' is gone.
  EXPECT_EQ(drainKeys(), std::vector<int>{kScanEnd});

  feedKeyDown(3, charKey('y'));
  flushKeyboard();
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, BufferHoldsFifteenStrokesAndDropsTheRest) {
  for (int i = 0; i < 16; ++i) {
    feedKeyDown(100 + i, extKey(static_cast<std::uint8_t>(kScanF1 + i % 10)));
    feedKeyUp(100 + i);
  }
  feedKeyDown(1, charKey('z'));  // dropped: the buffer is full
  const std::vector<int> codes = drainKeys();
  ASSERT_EQ(codes.size(), 30u);  // 15 extended keys, two codes each
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    EXPECT_EQ(codes[i], 0);
    EXPECT_EQ(codes[i + 1], kScanF1 + static_cast<int>(i / 2) % 10);
  }
  // Room again once read.
  feedKeyUp(1);
  feedKeyDown(1, charKey('z'));
  EXPECT_EQ(drainKeys(), std::vector<int>{'z'});
}

TEST_F(KeyboardTest, KeyHeldFollowsPhysicalKeys) {
  EXPECT_FALSE(keyHeld());
  feedKeyDown(1, charKey('a'));
  EXPECT_TRUE(keyHeld());
  feedKeyDown(2, charKey('b'));
  feedKeyUp(1);
  EXPECT_TRUE(keyHeld()) << "b is still down";
  feedKeyUp(2);
  EXPECT_FALSE(keyHeld());
  feedKeyDown(3, charKey('c'));
  feedKeyDown(4, charKey('d'));
  feedAllKeysUp();
  EXPECT_FALSE(keyHeld());
  // Reading or flushing the buffer does not change what is held.
  feedKeyDown(5, charKey('e'));
  flushKeyboard();
  EXPECT_TRUE(keyHeld());
}

TEST_F(KeyboardTest, HostRepeatOfAKeyAlreadyDownIsIgnored) {
  feedKeyDown(7, charKey('q'));
  feedKeyDown(7, charKey('q'));
  feedKeyDown(7, charKey('q'));
  EXPECT_EQ(drainKeys(), std::vector<int>{'q'});
}

TEST(TypematicCodes, IntervalsAndDelays) {
  EXPECT_NEAR(typematicIntervalMs(0), 1000.0 / 30.0, 1e-9);
  EXPECT_NEAR(typematicIntervalMs(10), 1000.0 / 12.0, 1e-9);
  EXPECT_NEAR(typematicIntervalMs(31), 500.0, 1e-9);
  for (int rate = 1; rate < 32; ++rate)
    EXPECT_GT(typematicIntervalMs(rate), typematicIntervalMs(rate - 1)) << "rate " << rate;
  EXPECT_EQ(typematicDelayMs(0), 250);
  EXPECT_EQ(typematicDelayMs(1), 500);
  EXPECT_EQ(typematicDelayMs(2), 750);
  EXPECT_EQ(typematicDelayMs(3), 1000);
}

// Holds a key for holdMs of virtual time, reading codes as they come; returns the arrival
// times relative to the press.
std::vector<std::int64_t> holdAndRead(int holdMs) {
  const std::int64_t start = headless::virtualNowMs();
  feedKeyDown(9, charKey('r'));
  std::vector<std::int64_t> arrivals;
  while (headless::virtualNowMs() - start < holdMs) {
    if (keyPressed()) {
      arrivals.push_back(headless::virtualNowMs() - start);
      EXPECT_EQ(readKey(), 'r');
    }
  }
  feedKeyUp(9);
  return arrivals;
}

struct RepeatCase {
  int rate;
  int delay;
  int holdMs;
  std::size_t codes;      // the press and its repeats while held
  std::int64_t firstMs;   // first repeat after the press
  std::int64_t secondMs;  // second repeat
};

class KeyRepeat : public KeyboardTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(KeyRepeat, RepeatsAtRateAfterDelay) {
  const RepeatCase c = GetParam();
  setTypematic(c.rate, c.delay);
  const std::vector<std::int64_t> arrivals = holdAndRead(c.holdMs);
  ASSERT_EQ(arrivals.size(), c.codes);
  EXPECT_LE(arrivals[0], 1);
  if (c.codes > 1) {
    EXPECT_EQ(arrivals[1], c.firstMs);
  }
  if (c.codes > 2) {
    EXPECT_EQ(arrivals[2], c.secondMs);
  }
  // Released: no more repeats.
  for (int i = 0; i < 2000; ++i) ASSERT_FALSE(keyPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeyRepeat,
    ::testing::Values(RepeatCase{0, 0, 1000, 24, 250, 284},    // 30/s after 250 ms
                      RepeatCase{10, 1, 1010, 8, 500, 584},    // 12/s after 500 ms
                      RepeatCase{31, 3, 2600, 5, 1000, 1500},  // 2/s after 1 s
                      RepeatCase{4, 2, 890, 4, 750, 800},      // 20/s after 750 ms
                      RepeatCase{0, 3, 990, 1, 0, 0}),         // released before the delay
    [](const auto& paramInfo) {
      return "Rate" + std::to_string(paramInfo.param.rate) + "Delay" +
             std::to_string(paramInfo.param.delay) + "Hold" +
             std::to_string(paramInfo.param.holdMs);
    });

TEST_F(KeyboardTest, DefaultRepeatIsTwelvePerSecondAfterHalfASecond) {
  setTypematic(0, 0);
  resetInput();  // back to the start-up setting
  const std::vector<std::int64_t> arrivals = holdAndRead(1010);
  ASSERT_EQ(arrivals.size(), 8u);
  EXPECT_EQ(arrivals[1], 500);
}

TEST_F(KeyboardTest, OnlyTheLastPressedKeyRepeats) {
  setTypematic(0, 0);
  feedKeyDown(1, charKey('a'));
  for (int i = 0; i < 100; ++i) keyHeld();
  feedKeyDown(2, charKey('b'));
  for (int i = 0; i < 400; ++i) keyHeld();
  std::vector<int> codes = drainKeys();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[0], 'a');
  for (std::size_t i = 1; i < codes.size(); ++i) EXPECT_EQ(codes[i], 'b') << i;

  // Letting go of the repeating key stops the repeat although a is still down.
  feedKeyUp(2);
  for (int i = 0; i < 1000; ++i) keyHeld();
  EXPECT_TRUE(drainKeys().empty());
  EXPECT_TRUE(keyHeld());
}

TEST_F(KeyboardTest, NewRateAppliesToAKeyAlreadyRepeating) {
  setTypematic(31, 3);  // 2/s after 1 s
  const std::int64_t start = headless::virtualNowMs();
  feedKeyDown(1, charKey('s'));
  std::vector<std::int64_t> arrivals;
  while (headless::virtualNowMs() - start < 1200) {
    if (!keyPressed()) continue;
    arrivals.push_back(headless::virtualNowMs() - start);
    readKey();
    if (arrivals.size() == 2) setTypematic(0, 0);  // now 30/s
  }
  feedKeyUp(1);
  ASSERT_GE(arrivals.size(), 4u);
  EXPECT_EQ(arrivals[1], 1000);
  // The next repeat comes a 30/s interval after the change, not after another delay.
  EXPECT_LE(arrivals[2] - arrivals[1], 36);
  EXPECT_LE(arrivals[3] - arrivals[2], 35);
}

TEST_F(KeyboardTest, FullBufferDropsRepeats) {
  setTypematic(0, 0);
  feedKeyDown(1, charKey('m'));
  for (int i = 0; i < 3000; ++i) keyHeld();  // about 90 repeats
  feedKeyUp(1);
  EXPECT_EQ(drainKeys().size(), 15u);
}

}  // namespace
}  // namespace clayvane
