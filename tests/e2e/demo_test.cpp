#include <gtest/gtest.h>

#include "game_run.h"

// The example game that `make run` shows: it must run clean, with its scripts
// raising no errors, under recorded play.
TEST(Demo, PlaysWithoutScriptErrors) {
  GameRun run = RunGame("../../examples/demo",
                        {.replay = "5;768,79\n40;769,79\n60;768,44\n61;769,44\n70;768,6\n71;769,6\n150;256\n"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.find("\033[31m"), std::string::npos) << run.out;
  EXPECT_EQ(run.FrameCount(), 151);
  // The ground strip is drawn along the bottom of the window.
  Bitmap last = LoadFrame(run, 150);
  EXPECT_EQ(last.At(400, 445), (Rgb{110, 80, 50}));
}
