/*
 * Checks the bounded queue of key codes: order across the wrap of its ring, refusal when full, and
 * what clearing leaves behind.
 */
#include "screen/key_queue.h"

#include <gtest/gtest.h>

namespace glidebox {
namespace {

// The 1400 pushes pass the ring's end repeatedly. The codes wrap as well: round 255 pushes 255 and
// then 0.
TEST(KeyQueue, FirstInFirstOutAcrossTheWrap) {
  KeyQueue queue;
  // Walk the indices round the ring several times.
  for (int round = 0; round < 700; ++round) {
    ASSERT_TRUE(queue.Push(static_cast<std::uint8_t>(round)));
    ASSERT_TRUE(queue.Push(static_cast<std::uint8_t>(round + 1)));
    EXPECT_EQ(queue.Pop(), static_cast<std::uint8_t>(round));
    EXPECT_EQ(queue.Pop(), static_cast<std::uint8_t>(round + 1));
    EXPECT_TRUE(queue.Empty());
  }
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(KeyQueue, HoldsAtMost255AndKeepsThemWhenFull) {
  KeyQueue queue;
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(queue.Push(static_cast<std::uint8_t>(i)));
  EXPECT_TRUE(queue.Full());
  EXPECT_EQ(queue.Size(), 255);
  // The new code is refused rather than replacing the oldest, as the pops below confirm.
  EXPECT_FALSE(queue.Push(99));
  EXPECT_EQ(queue.Size(), 255);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(queue.Pop(), static_cast<std::uint8_t>(i));
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, ClearEmptiesButKeepsTheShiftState) {
  KeyQueue queue;
  queue.set_shift_held(true);
  queue.Push(1);
  queue.Push(2);
  // Shift describes a key still held down, not a waiting code, so it outlives the clear.
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.shift_held());
  queue.Push(7);
  EXPECT_EQ(queue.Pop(), 7);
}

}  // namespace
}  // namespace glidebox
