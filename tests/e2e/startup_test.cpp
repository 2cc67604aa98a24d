/*
 * Runs the binary end to end on two startup cases: a missing resources folder prints an error and
 * still exits 0, and a default game draws a white 640 by 360 window.
 */
#include <gtest/gtest.h>

#include "game_run.h"

TEST(Startup, MissingResourcesFolder) {
  GameRun run = RunGame("does_not_exist");
  EXPECT_EQ(run.out, "error: resources/ missing");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Startup, DefaultWindowIsWhiteAndQuitEndsAfterThatFrame) {
  GameRun run = RunGame("clear_default", {.replay = "2;256\n"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // Frames are numbered from 0, so a count of 3 makes frame 2 the last one drawn.
  EXPECT_EQ(run.FrameCount(), 3);
  Bitmap frame = LoadFrame(run, 2);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 360);
  EXPECT_EQ(frame.At(0, 0), (Rgb{255, 255, 255}));
}
