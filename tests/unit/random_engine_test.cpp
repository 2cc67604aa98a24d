#include <gtest/gtest.h>

#include "particles/random_engine.h"

// MT19937 with the default seed 5489 starts 3499211612, 581869302, 3890346734
// and its 10000th output is 4123659995. Sample keeps the top 24 bits (u >> 8)
// and scales them by 2^-24:
//   3499211612 >> 8 = 13668795   (13668795 * 256 = 3499211520, remainder 92)
//   581869302  >> 8 = 2272926    (2272926 * 256 = 581869056, remainder 246)
//   3890346734 >> 8 = 15196666   (15196666 * 256 = 3890346496, remainder 238)
//   4123659995 >> 8 = 16108046   (16108046 * 256 = 4123659776, remainder 219)
// A 24-bit integer times 2^-24 is exact in float, and with the range [0, 1)
// (max - min) * t + min = 1 * t + 0 = t exactly.
TEST(RandomEngine, DefaultSeedGivesTopBitsOfKnownOutputs) {
  RandomEngine engine;
  EXPECT_EQ(engine.Sample(), 13668795.0f / 16777216.0f);  // 0.8147237...
  EXPECT_EQ(engine.Sample(), 2272926.0f / 16777216.0f);   // 0.1354770...
  EXPECT_EQ(engine.Sample(), 15196666.0f / 16777216.0f);  // 0.9057919...
}

TEST(RandomEngine, TenThousandthSampleUsesTenThousandthOutput) {
  RandomEngine engine;
  for (int i = 1; i < 10000; ++i) engine.Sample();
  EXPECT_EQ(engine.Sample(), 16108046.0f / 16777216.0f);  // 0.9601188...
}

TEST(RandomEngine, RangeIsAppliedInSinglePrecision) {
  // Seed 5489 again: t = 13668795 * 2^-24, then (20 - 10) * t + 10 in float.
  RandomEngine engine(10.0f, 20.0f, 5489);
  const float t = 13668795.0f * 0x1p-24f;
  const float expected = 10.0f * t + 10.0f;
  EXPECT_EQ(engine.Sample(), expected);
  EXPECT_NEAR(expected, 18.147237f, 1e-5f);
}

TEST(RandomEngine, EmptyAndReversedRanges) {
  // max == min always gives min; max < min mirrors the range.
  RandomEngine flat(45.9f, 45.9f, 1);
  EXPECT_EQ(flat.Sample(), 45.9f);
  RandomEngine reversed(1.0f, 0.0f, 5489);
  EXPECT_EQ(reversed.Sample(), -1.0f * (13668795.0f * 0x1p-24f) + 1.0f);
}

TEST(RandomEngine, SameSeedSameSequenceAndCopiesContinueIt) {
  RandomEngine a(0.0f, 360.0f, 298);
  RandomEngine b(0.0f, 360.0f, 298);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Sample(), b.Sample());
  RandomEngine c = a;
  EXPECT_EQ(a.Sample(), c.Sample());
}
