/*
 * Runs the minimal game in replay mode and checks the bitmaps it saves under frames/. There is one
 * bitmap per frame from 0 through the quit frame. They are written into an existing folder without
 * touching other files, and a failed save is logged while the run goes on. Normal mode saves none.
 * A second group checks that the frame number scripts read advances once per frame in either mode.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {
constexpr const char* kGame = "core_minimal";

class PresentQuit : public testing::TestWithParam<int> {};

TEST_P(PresentQuit, AtFrameNSavesFramesZeroToN) {
  const int quit_frame = GetParam();
  // The replay line "N;256" ends the run after frame N, so N + 1 saved frames are expected.
  GameRun run = RunGame(kGame, {.replay = std::to_string(quit_frame) + ";256\n"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.FrameCount(), quit_frame + 1);
  for (int n = 0; n <= quit_frame; ++n) {
    // Saved names are zero-padded to five digits, so the four-zero prefix fits the single-digit
    // frames used here: quit 4 gives frame_00000 through frame_00004.
    EXPECT_TRUE(run.HasFile("frames/frame_0000" + std::to_string(n) + ".bmp")) << n;
  }
  EXPECT_FALSE(run.HasFile("frames/frame_0000" + std::to_string(quit_frame + 1) + ".bmp"));
}

INSTANTIATE_TEST_SUITE_P(Frames, PresentQuit, testing::Values(0, 1, 4));

TEST(Present, ExistingFramesFolderIsWrittenIntoAndOtherFilesStay) {
  GameRun run = RunGame(kGame, {.replay = "1;256\n",
                                .files = {{"frames/frame_00000.bmp", "stale"},
                                          {"frames/notes.txt", "keep me"},
                                          {"frames/frame_00007.bmp", "old run"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // frame_00000.bmp held "stale" before the run; reading it as a 640-pixel-wide bitmap shows it
  // was overwritten.
  EXPECT_EQ(LoadFrame(run, 0).width, 640);
  EXPECT_EQ(LoadFrame(run, 1).height, 360);
  // Only frames 0 and 1 are written, so the note and frame_00007 keep their contents.
  EXPECT_EQ(run.ReadFile("frames/notes.txt"), "keep me");
  EXPECT_EQ(run.ReadFile("frames/frame_00007.bmp"), "old run");
}

TEST(Present, FramesAsAFileLogsEachFailedSaveAndTheRunGoesOn) {
  GameRun run = RunGame(kGame, {.replay = "1;256\n", .files = {{"frames", "not a folder"}}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.ReadFile("frames"), "not a folder");
  const std::string failure = "SDL_SaveBMP() failed: ";
  const size_t first = run.err.find(failure);
  ASSERT_NE(first, std::string::npos) << run.err;
  // Two frames mean two failed saves; searching again past the first message shows the second is
  // logged too.
  EXPECT_NE(run.err.find(failure, first + 1), std::string::npos) << "one line per frame: " << run.err;
}

TEST(Present, NormalModeWritesNoFrames) {
  GameRun run = RunGame(kGame, {.autograder = false, .replay = "2;256\n"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.HasFile("frames"));
}
}  // namespace

namespace {
// The frame number scripts see during frame N is N, in either mode, and a quit
// recorded for frame N still lets that frame's actors run.
class PresentFrameNumber : public testing::TestWithParam<bool> {};

TEST_P(PresentFrameNumber, AdvancesOncePerPresentedFrame) {
  GameRun run = RunGame("core_frame_log", {.autograder = GetParam(), .replay = "2;256\n"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "update 0\nupdate 1\nupdate 2\n");
}

INSTANTIATE_TEST_SUITE_P(HarnessModeOrNot, PresentFrameNumber, testing::Bool());
}  // namespace
