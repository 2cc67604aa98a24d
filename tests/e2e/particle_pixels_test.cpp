#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game_run.h"

namespace {
// 200 x 100 window cleared to black; world (0, 0) is pixel (100, 50) and a unit
// is 100 pixels. Every system emits one white 8 x 8 particle at local_frame 0,
// right on its emitter, living 10 frames.
class ParticlePixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new GameRun(RunGame("particle_pixels")); }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }
  // Lit pixels along one row between two columns (the particle's drawn width).
  static int LitWidth(const Bitmap& frame, int row, int from, int to) {
    int lit = 0;
    for (int x = from; x < to; ++x) lit += frame.At(x, row) != Rgb{0, 0, 0};
    return lit;
  }
  static GameRun* run;
};
GameRun* ParticlePixels::run = nullptr;

void ExpectWithinOne(int actual, int expected, int frame) {
  EXPECT_LE(std::abs(actual - expected), 1) << "frame " << frame << ": " << actual
                                            << " instead of " << expected;
}
}  // namespace

// 255 * (1 - age / 10) in single precision, truncated; white over black shows
// the alpha itself, give or take the blender's rounding.
TEST_F(ParticlePixels, AlphaFadesToNothing) {
  ASSERT_EQ(run->exit_code, 0) << run->err;
  ASSERT_EQ(run->FrameCount(), 11);
  const std::vector<int> alphas = {255, 229, 204, 178, 153, 127, 101, 76, 50, 25};
  for (int frame = 0; frame < 10; ++frame) {
    Rgb pixel = LoadFrame(*run, frame).At(100, 50);
    ExpectWithinOne(pixel.r, alphas[frame], frame);
    EXPECT_EQ(pixel.r, pixel.g);
    EXPECT_EQ(pixel.r, pixel.b);
  }
  EXPECT_EQ(LoadFrame(*run, 10).At(100, 50), (Rgb{0, 0, 0}));  // age 10: freed, not drawn
}

// end_color_r 300 aims at its low 8 bits, 44: age 5 gives 255 * 0.5 + 44 * 0.5
// = 149.5 -> 149; age 9 gives 25.500006 + 39.599998 -> 65. Green and blue have
// no end colour and stay 255.
TEST_F(ParticlePixels, RedFadesTowardsLowEightBitsOfEndColor) {
  ASSERT_EQ(run->exit_code, 0) << run->err;
  const int expected_red[] = {255, 0, 0, 0, 0, 149, 0, 0, 0, 65};
  for (int frame : {0, 5, 9}) {
    Rgb pixel = LoadFrame(*run, frame).At(50, 50);
    ExpectWithinOne(pixel.r, expected_red[frame], frame);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.b, 255);
  }
}

// Both scale systems draw the same first start scale s in [2, 4) (same seed).
// end_scale 2 equals start_scale_min, so that particle keeps 8 * s pixels; the
// one with end_scale 0 shrinks to about half of it by age 5.
TEST_F(ParticlePixels, EndScaleAtAStartBoundKeepsTheSize) {
  ASSERT_EQ(run->exit_code, 0) << run->err;
  const Bitmap first = LoadFrame(*run, 0);
  const Bitmap later = LoadFrame(*run, 5);
  const int fixed_row = 25;   // y -0.25
  const int shrink_row = 75;  // y 0.25
  const int fixed_first = LitWidth(first, fixed_row, 120, 200);
  EXPECT_GE(fixed_first, 16);
  EXPECT_LE(fixed_first, 32);
  EXPECT_EQ(LitWidth(first, shrink_row, 120, 200), fixed_first);
  EXPECT_EQ(LitWidth(later, fixed_row, 120, 200), fixed_first);
  const int shrunk = LitWidth(later, shrink_row, 120, 200);
  EXPECT_LE(std::abs(shrunk - fixed_first / 2), 1) << shrunk << " vs " << fixed_first;
}
