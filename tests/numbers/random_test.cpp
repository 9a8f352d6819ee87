#include "game/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/number.h"

namespace glidebox {
namespace {

constexpr std::uint32_t kA = RandomSequence::kMultiplier;
constexpr std::uint32_t kC = RandomSequence::kIncrement;

// The state that one step turns into `next`: the step run backwards, with the
// multiplier's inverse mod 2^32 (Newton's iteration doubles the correct bits).
std::uint32_t StateBefore(std::uint32_t next) {
  std::uint32_t inverse = kA;  // correct to 3 bits, as kA is odd
  for (int i = 0; i < 5; ++i) inverse *= 2 - kA * inverse;
  return inverse * (next - kC);
}

float ValueOf(std::uint32_t state) { return static_cast<float>(state >> 9) / 8388608.0f; }

TEST(RandomSequence, FirstRoundGapsAreTheSameOnEveryRun) {
  RandomSequence random;
  std::vector<float> gaps;
  for (int i = 0; i < 7; ++i) {
    const Single gap = Floor(Ext(random.Next(1)) * 200) + 100;
    gaps.push_back(gap.value());
  }
  EXPECT_EQ(gaps, (std::vector<float>{114, 285, 117, 137, 128, 186, 239}));
}

TEST(RandomSequence, StepsAreTheLinearCongruentialRecurrence) {
  RandomSequence random;
  std::uint32_t state = 204;
  for (int i = 0; i < 1000; ++i) {
    const float value = random.Next(1);
    do state = kA * state + kC;
    while ((state >> 9) == 0);
    ASSERT_EQ(random.state(), state) << "draw " << i;
    ASSERT_EQ(value, ValueOf(state));
    ASSERT_GT(value, 0.0f);
    ASSERT_LT(value, 1.0f);
  }
}

TEST(RandomSequence, StateWithZeroTopBitsIsSteppedPast) {
  // Every state whose next step lands below 512 (top 23 bits zero).
  for (std::uint32_t landing : {0u, 1u, 2u, 511u}) {
    const std::uint32_t before = StateBefore(landing);
    ASSERT_EQ(kA * before + kC, landing);
    RandomSequence random(before);
    const float value = random.Next(1);
    EXPECT_NE(value, 0.0f) << landing;
    EXPECT_EQ(random.state(), kA * landing + kC) << landing;
    EXPECT_EQ(value, ValueOf(kA * landing + kC));
  }
}

TEST(RandomSequence, ArgumentZeroRepeatsTheLastValue) {
  RandomSequence random;
  // Nothing drawn yet: the start state's own value, which is 0 (204 < 512).
  EXPECT_EQ(random.Next(0), 0.0f);
  EXPECT_EQ(random.state(), 204u);

  const float first = random.Next(1);
  const std::uint32_t state = random.state();
  EXPECT_EQ(random.Next(0), first);
  EXPECT_EQ(random.Next(-0.0f), first);
  EXPECT_EQ(random.state(), state);
  const float second = random.Next(1);
  EXPECT_NE(second, first);
  EXPECT_EQ(random.Next(0), second);
}

TEST(RandomSequence, AnyPositiveArgumentDrawsTheNextValue) {
  RandomSequence a, b;
  for (float argument : {1.0f, 0.001f, 7.0f, 1e30f}) EXPECT_EQ(a.Next(argument), b.Next(1));
}

TEST(RandomSequence, NegativeArgumentReseedsFromItsSwappedBitPattern) {
  // -1.0f is 0xBF800000; its halves exchanged give the state 0x0000BF80.
  RandomSequence random;
  random.Next(1);
  const float value = random.Next(-1.0f);
  const std::uint32_t expected = kA * 0x0000BF80u + kC;
  EXPECT_EQ(random.state(), expected);
  EXPECT_EQ(value, ValueOf(expected));

  // The same negative argument always restarts the same sequence.
  RandomSequence other;
  EXPECT_EQ(other.Next(-1.0f), value);
  EXPECT_EQ(other.Next(1), random.Next(1));
}

TEST(RandomSequence, ReseedLandingOnZeroTopBitsStepsAgain) {
  // A negative float whose swapped pattern is a state stepping to 2.
  const std::uint32_t before = StateBefore(2);
  const std::uint32_t swapped = (before << 16) | (before >> 16);
  float seed = 0;
  std::memcpy(&seed, &swapped, sizeof seed);
  ASSERT_LT(seed, 0.0f);
  RandomSequence random;
  const float value = random.Next(seed);
  EXPECT_EQ(random.state(), kA * 2u + kC);
  EXPECT_EQ(value, ValueOf(kA * 2u + kC));
}

}  // namespace
}  // namespace glidebox
