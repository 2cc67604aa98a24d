#include <gtest/gtest.h>

#include "game_run.h"

// Runs whose check is their whole standard output.
class SceneRun : public testing::TestWithParam<OutputCase> {};

TEST_P(SceneRun, PrintsExactly) { ExpectOutput(GetParam()); }

const OutputCase kSceneRunCases[] = {
    // Keeper (id 0) asks for "second" then "third" in frame 0 and survives the change;
    // Doomed (id 1) does not; New comes with "third".
    {"LoadIsDeferredAndSurvivorsKeepTheirState", "scripting_scene",
     "keeper start main\nDoomed start 1\n"
     "keeper update 0 main\nstill main\nDoomed update 1\n"
     "Doomed late 1\n"
     // after frame 0 is presented: only the second request is carried out
     "Doomed destroy 1\n"
     // frame 1: Keeper is not started again and runs before New
     "New start 1\n"
     "keeper update 1 third\nNew update 1\n"
     "New late 1\n"
     "keeper update 2 third\nkeeper 3 0\n"
     "New destroy 1\n",
     {}, 2},
    // Ids: template Kid 0, Solo 1, the Kid instance 2, Next 3. Solo destroys itself
    // in the frame that asks for "next", so no actor is left to purge at the change
    // and the Kid made in that frame joins the new scene.
    {"ActorsMadeBeforeAChangeWithNothingToPurgeJoinTheNewScene", "scripting_scene_empty",
     "Solo destroy\n"
     "Kid start 1\nNext start 1\n"
     "Kid update 1\nNext update 1\nkid 2\n"
     "Kid destroy 1\nNext destroy 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Games, SceneRun, testing::ValuesIn(kSceneRunCases), ByWhat());

TEST(Scene, DrawsMadeWhileTheOldSceneGoesAwayAreDropped) {
  GameRun run = RunGame("scripting_scene_draw");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "drawer destroy\n");
  ASSERT_EQ(run.FrameCount(), 2);
  EXPECT_EQ(LoadFrame(run, 0).At(320, 180), (Rgb{255, 0, 0}));
  EXPECT_EQ(LoadFrame(run, 1).At(320, 180), (Rgb{255, 255, 255}));
}
