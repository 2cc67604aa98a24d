/*
 * Runs the render_shapes game with the render logger on and checks its four saved frames. The
 * pixel checks cover scene and UI rectangles, UI lines, how they stack with images by order and
 * call order, zoom, truncated and hostile coordinates, and colour wrapping. It then checks the
 * three conversion lines the game prints. Last, it checks that the logger's file ends with the
 * five image draws and holds five other lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_run.h"

// render_shapes draws one check per frame, 0 to 3, and quits in frame 4. The
// window is 640 x 360 on white.
TEST(Shapes, RectanglesAndLinesInTheirPassesAndOrders) {
  // Setting RENDERLOGGER makes the run write render_logger.txt, which is read at the end.
  GameRun run = RunGame("render_shapes", {.env = {{"RENDERLOGGER", "1"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Stops on a wrong count, since every pixel check reads frames 0 to 3.
  ASSERT_EQ(run.FrameCount(), 4);
  // At zoom 1, 0.32 units covering 32 pixels means 100 pixels per unit, so a rectangle centred at
  // (320, 180) spans 320 - 16 = 304 to 335 across and 164 to 195 down; at zoom 2, 0.16 units
  // giving 32 pixels means 200 per unit.
  ExpectPixels(run, {
      // DrawRect, zoom 1: 0.32 units is 32 pixels, centred on the window centre.
      {0, 304, 164, kRed, "top-left of a 0.32-unit rectangle at (0, 0)"},
      {0, 335, 195, kRed, "its bottom-right"},
      {0, 303, 164, kWhite, "left of it"},
      {0, 304, 163, kWhite, "above it"},
      {0, 336, 195, kWhite, "right of it"},
      {0, 335, 196, kWhite, "below it"},
      {0, 120, 180, kRed, "equal orders: the rectangle called after the image is on top"},
      {0, 520, 180, kBlue, "equal orders: the image called after the rectangle is on top"},
      {0, 120, 280, kRed, "order 1 rectangle over an order 0 image called later"},
      {0, 520, 280, kBlue, "order 1 image over an order 0 rectangle called later"},
      {0, 320, 280, kGreen, "colours 256.9, -1, 0 keep their low 8 bits"},
      // Zoom 2, camera at (1, 0).
      {1, 404, 64, kRed, "zoom 2: scene (202, 32) lands at (404, 64)"},
      {1, 435, 95, kRed, "zoom 2: 0.16 units is 32 pixels"},
      {1, 403, 64, kWhite, "zoom 2: left of the rectangle"},
      {1, 404, 63, kWhite, "zoom 2: above the rectangle"},
      {1, 436, 95, kWhite, "zoom 2: right of the rectangle"},
      {1, 435, 96, kWhite, "zoom 2: below the rectangle"},
      {1, 604, 264, kGreen, "negative width: drawn at its absolute size"},
      {1, 635, 295, kGreen, "negative width: bottom-right"},
      {1, 603, 264, kWhite, "negative width: left of it"},
      {1, 636, 280, kWhite, "negative width: right of it"},
      {1, 220, 280, kBlue, "the image whose centre WorldToScreen gives"},
      // DrawRectUI.
      {2, 10, 20, kRed, "(10.9, 20.2) truncates to (10, 20)"},
      {2, 39, 39, kRed, "30 x 20 pixels"},
      {2, 9, 20, kWhite, "left of the UI rectangle"},
      {2, 10, 19, kWhite, "above the UI rectangle"},
      {2, 40, 39, kWhite, "right of the UI rectangle"},
      {2, 39, 40, kWhite, "below the UI rectangle"},
      {2, 116, 116, kBlue, "UI image of order 1 over a UI rectangle of order 0"},
      {2, 216, 116, kBlue, "equal UI orders: the later image on top"},
      {2, 316, 116, kRed, "equal UI orders: the later rectangle on top"},
      {2, 395, 105, kWhite, "negative width draws nothing"},
      {2, 404, 104, kWhite, "zero height draws nothing"},
      {2, 510, 110, kGreen, "UI colours 256, 511, -256 keep their low 8 bits"},
      {2, 80, 265, kRed, "scene rectangle alone"},
      {2, 60, 265, kGreen, "UI rectangle over the scene rectangle"},
      {2, 60, 270, kBlue, "line over the UI rectangle"},
      {2, 0, 0, kWhite, "hostile sizes draw nothing"},
      {2, 320, 180, kWhite, "a rectangle of NaN width draws nothing"},
      // DrawLineUI: both ends included.
      {3, 10, 300, kRed, "first end of a horizontal line"},
      {3, 20, 300, kRed, "last end of a horizontal line"},
      {3, 9, 300, kGreen, "before the horizontal line"},
      {3, 21, 300, kGreen, "after the horizontal line"},
      {3, 30, 290, kBlue, "first end of a vertical line"},
      {3, 30, 299, kBlue, "last end of a vertical line"},
      {3, 30, 289, kGreen, "above the vertical line"},
      {3, 30, 300, kGreen, "below the vertical line"},
      {3, 40, 300, kGreen, "diagonal: first end"},
      {3, 45, 305, kGreen, "diagonal: middle"},
      {3, 50, 310, kGreen, "diagonal: last end"},
      {3, 60, 300, kBlue, "a line called after a pixel covers it"},
      {3, 75, 300, kRed, "a pixel called after a line covers it"},
      {3, 55, 300, kBlue, "that line's first end"},
      {3, 200, 200, kBlack, "a line between far ends keeps to its diagonal"},
      {3, 201, 200, kGreen, "beside the far line"},
      {3, 100, 340, kBlue, "100.9 truncates to 100"},
      {3, 110, 340, kBlue, "110.2 truncates to 110"},
      {3, 99, 340, kGreen, "before the truncated line"},
      {3, 111, 340, kGreen, "after the truncated line"},
      {3, 0, 359, kGreen, "a huge rectangle still covers the window"},
      {3, 639, 0, kGreen, "to the far corner"},
  });
  // Conversion results printed with three decimals; the first, (220, 280), is also where frame 1's
  // blue image is checked.
  EXPECT_EQ(run.out,
            "to screen 220.000 280.000\n"
            "to world 0.500 0.500\n"
            "corner -0.600 -0.900\n");
  // Only images reach the render logger, in drawn order: the four blue32 draws
  // of frame 0 and the one of frame 1, never a shape.
  const std::string images =
      "0:-1: dstrect 104 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "0:-1: dstrect 504 164 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "0:-1: dstrect 104 264 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "0:-1: dstrect 504 264 32 32 angle 0 center 16 16 flip 0 renderscale 1 1\n"
      "1:-1: dstrect 94 124 32 32 angle 0 center 16 16 flip 0 renderscale 2 2\n";
  // The frame 1 line is at render scale 2: its 32-pixel box at (94, 124) has its centre at (94 +
  // 16) x 2 = 220 and (124 + 16) x 2 = 280, matching the printed screen point. Frame 0's boxes at
  // (104, 164) and (504, 164) centre on (120, 180) and (520, 180), the pixels checked there.
  const std::string log = run.ReadFile("render_logger.txt");
  // Guards the substr below: with a shorter log, size() - images.size() would wrap round as an
  // unsigned value and substr would throw.
  ASSERT_GE(log.size(), images.size());
  EXPECT_EQ(log.substr(log.size() - images.size()), images);
  // Ten lines in all means exactly five lines sit before the five image draws.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5 + 5);
}
