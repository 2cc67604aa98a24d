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

// The example game's golden frames, checked the way a game maker checks theirs,
// on a copy: a failing check leaves its difference pictures there, not in the
// checkout (TROUPE_KEEP_RUNS=1 keeps the copy for a look).
TEST(Demo, MatchesItsGoldenFrames) {
  namespace fs = std::filesystem;
  int golden_frames = 0;
  for (const auto& entry : fs::directory_iterator(TROUPE_EXAMPLES_DIR "/demo/golden")) {
    if (entry.path().extension() == ".png") ++golden_frames;
  }
  ASSERT_GT(golden_frames, 0);
  GameRun run = RunGame("../../examples/demo",
                        {.autograder = false, .args = {"--check", "game"}, .copy_to = "game"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err << "kept in " << run.dir;
  EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1),
            "all " + std::to_string(golden_frames) + " frames match\n")
      << run.out;
}
