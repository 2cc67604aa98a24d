/*
 * Runs render_scene and related games in replay mode and checks the saved frames pixel by pixel
 * and the optional render log line by line. It also checks how the renderer copes with a log it
 * cannot open, a missing image and extreme numbers. Scene positions put world (0, 0) at pixel
 * (320, 180) at 100 pixels a unit. A 32 x 32 image centred there starts at (320 - 16, 180 - 16) =
 * (304, 164).
 */
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {
// render_scene draws one check per frame, 0 to 9; the replay quits after frame 9.
GameRunOptions SceneOptions() {
  GameRunOptions options;
  // Quitting after frame 9 yields frames 0 to 9, one per check.
  options.replay = "9;256\n";
  return options;
}

// Fixed preamble expected at the start of render_logger.txt; each later line reads
// frame:actor_id:actor_name, then the draw call's arguments.
const char* kLogHeader =
    "== RENDER LOGGER ==\n"
    "Study the following SDL_RenderCopyEx() calls to debug render-related issues.\n"
    "Enable render logger mode on your computer by setting the RENDERLOGGER environmental "
    "variable.\n"
    "frame:actor_id:actor_name\n"
    "\n";
}  // namespace

TEST(RenderScene, PlacementSortingMirroringAndModulation) {
  GameRun run = RunGame("render_scene", SceneOptions());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "zoom true\nposition true\n");
  ASSERT_EQ(run.FrameCount(), 10);
  EXPECT_FALSE(run.HasFile("render_logger.txt"));
  // Each entry gives the frame, x, y, expected colour and a note. In frame 2, zoom 2 doubles both
  // position and size: the logged position (144, 74) times 2 gives (288, 148), and 32 pixels
  // become 64, ending at 351. In frame 6, red 300 keeps its low 8 bits, 300 - 256 = 44. In frame
  // 9, -1 and 256 likewise become 255 and 0.
  ExpectPixels(run, {
      {0, 304, 164, kRed, "top-left of a 32 x 32 image at (0, 0)"},
      {0, 335, 195, kRed, "bottom-right"},
      {0, 303, 164, kWhite, "left of it"},
      {0, 304, 163, kWhite, "above it"},
      {0, 336, 195, kWhite, "right of it"},
      {0, 335, 196, kWhite, "below it"},
      {1, 404, 164, kRed, "one unit right is 100 pixels right"},
      {1, 403, 164, kWhite, "left of the moved image"},
      {1, 435, 195, kRed, "bottom-right of the moved image"},
      {1, 436, 195, kWhite, "right of the moved image"},
      {2, 288, 148, kRed, "zoom 2: scene (144, 74) lands at (288, 148)"},
      {2, 351, 211, kRed, "zoom 2: 64 pixels wide and high"},
      {2, 287, 180, kWhite, "zoom 2: left of the image"},
      {2, 352, 180, kWhite, "zoom 2: right of the image"},
      {2, 320, 147, kWhite, "zoom 2: above the image"},
      {2, 320, 212, kWhite, "zoom 2: below the image"},
      {3, 20, 170, kRed, "left edge 20.5 is drawn at 20"},
      {3, 19, 170, kWhite, "left of 20"},
      {3, 51, 170, kRed, "right edge at 51"},
      {3, 52, 170, kWhite, "right of 51"},
      {4, 305, 170, kGreen, "scale_x -1: the right half shows on the left"},
      {4, 318, 170, kGreen, "mirrored left half"},
      {4, 321, 170, kBlue, "mirrored right half"},
      {4, 334, 170, kBlue, "mirrored right half"},
      {4, 336, 170, kWhite, "normal width"},
      {4, 305, 248, kGreen, "scale (-1, -2): twice the height, mirrored"},
      {4, 334, 311, kBlue, "bottom row of the tall image"},
      {4, 305, 312, kWhite, "below the tall image"},
      {4, 305, 247, kWhite, "above the tall image"},
      {5, 220, 180, kRed, "order -1 is drawn first though called second"},
      {5, 420, 180, kRed, "equal orders: the later call is on top"},
      {5, 520, 180, kBlue, "equal orders: the later call is on top"},
      {6, 320, 180, Rgb{44, 255, 255}, "r = 300 modulates red to 44"},
      {6, 10, 20, kRed, "DrawUI at (10.9, 20.2) draws at (10, 20)"},
      {6, 9, 20, kWhite, "left of the UI image"},
      {6, 10, 19, kWhite, "above the UI image"},
      {6, 41, 51, kRed, "UI image is 32 x 32"},
      {6, 42, 51, kWhite, "right of the UI image"},
      {7, 304, 164, kRed, "same as frame 0"},
      {8, 320, 180, kWhite, "zoom 0: the scene pass draws nothing"},
      {8, 0, 0, kBlue, "zoom 0: UI images still draw"},
      {8, 31, 31, kBlue, "zoom 0: UI images keep scale 1"},
      {9, 320, 180, kWhite, "zoom -1: the scene pass draws nothing"},
      {9, 5, 5, kBlack, "zoom -1: pixels still draw"},
      {9, 60, 60, Rgb{44, 255, 0}, "UI order 1 over order 0, colour (300, -1, 256)"},
  });
}

TEST(RenderLogger, LogsEveryDrawnSceneImage) {
  GameRunOptions options = SceneOptions();
  // Setting RENDERLOGGER turns the logger on; without it, as in the test above, no
  // render_logger.txt is written.
  options.env["RENDERLOGGER"] = "";
  GameRun run = RunGame("render_scene", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Lines hold the draw arguments before render scale is applied, so frame 2 logs (144, 74) with
  // renderscale 2, and frame 3 keeps the fractional 20.5 with a centre of -0.5. Culled scene
  // images and UI images get no line.
  const std::string expected =
      std::string(kLogHeader) +
      "0:-1: dstrect 304 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      // the culled far image of frame 1 has no line
      "1:-1: dstrect 404 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "2:-1: dstrect 144 74 32 32 angle 0 center 16 16 flip 0 renderscale 2 2\n"
      "3:-1: dstrect 20.5 164 32 32 angle 0 center -0.5 16 flip 0 renderscale 1 1\n"
      "4:-1: dstrect 304 164 32 32 angle 0 center 16 16 flip 1 renderscale 1 1\n"
      "4:-1: dstrect 304 248 32 64 angle 0 center 16 32 flip 3 renderscale 1 1\n"
      "5:-1: dstrect 204 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "5:-1: dstrect 204 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "5:-1: dstrect 404 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "5:-1: dstrect 404 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "5:-1: dstrect 504 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "5:-1: dstrect 504 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      // the UI image of frame 6 has no line
      "6:-1: dstrect 304 164 32 32 angle 45 center 16 16 flip 0 renderscale 1 1\n"
      "7:-1: dstrect 304 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n";
  EXPECT_EQ(run.ReadFile("render_logger.txt"), expected);

  // Logging does not change what is drawn.
  GameRun plain = RunGame("render_scene", SceneOptions());
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_FALSE(plain.HasFile("render_logger.txt"));
  // These frames cover fractional placement, mirroring, modulation and rotation, and each must
  // match the unlogged run pixel for pixel.
  for (int frame : {0, 3, 4, 6}) {
    EXPECT_TRUE(LoadFrame(run, frame).pixels == LoadFrame(plain, frame).pixels) << "frame " << frame;
  }
}

TEST(RenderLogger, OpenFailureIsReportedAndDrawingGoesOn) {
  GameRunOptions options;
  options.replay = "0;256\n";
  options.env["RENDERLOGGER"] = "1";
  // A folder in the way of the log file.
  options.files["render_logger.txt/blocker"] = "x";
  GameRun run = RunGame("render_scene", options);
  EXPECT_EQ(run.exit_code, 0);
  // The failure is a single stderr line; the run still exits 0 and draws frame 0 as usual.
  EXPECT_EQ(run.err, "Error : Failed to open render_logger.txt for writing.\n");
  ASSERT_EQ(run.FrameCount(), 1);
  EXPECT_EQ(LoadFrame(run, 0).At(304, 164), kRed);
}

TEST(RenderImages, MissingImageEndsTheRunWhileDrawing) {
  GameRunOptions options;
  options.replay = "3;256\n";
  GameRun run = RunGame("render_missing_image", options);
  // The error ends standard output with no trailing newline, and the exit code stays 0.
  EXPECT_EQ(run.out, "scripts ran\nerror: missing image nope");
  EXPECT_EQ(run.exit_code, 0);
  // The run ends while drawing frame 0, before any frame is saved.
  EXPECT_EQ(run.FrameCount(), 0);
}

TEST(RenderImages, ExtremeNumbersNeitherCrashNorDrawGarbage) {
  GameRunOptions options;
  options.replay = "4;256\n";
  // The logger is on so that its path also meets the extreme values.
  options.env["RENDERLOGGER"] = "1";
  GameRun run = RunGame("render_bad_numbers", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.FrameCount(), 5);
  // Zoom infinity (frame 1) draws no scene image; zoom 1e-30 (frame 2) shrinks
  // the image to nothing.
  for (int frame : {1, 2}) {
    Bitmap bitmap = LoadFrame(run, frame);
    // White at the centre means no scene image was drawn there.
    EXPECT_EQ(bitmap.At(320, 180), kWhite) << "frame " << frame;
  }
  // Back at zoom 1 everything is as usual.
  EXPECT_EQ(LoadFrame(run, 4).At(304, 164), kRed);
  EXPECT_EQ(LoadFrame(run, 4).At(303, 164), kWhite);
}
