/*
 * Runs the render_round_shapes game once and checks its four saved frames pixel by pixel. The
 * checks cover scene and UI circles, one-pixel scene lines, how draw order and call order stack
 * them among images and rectangles, zoom, and very large coordinates. A final check reads frame 0
 * back to test how a half-transparent circle is blended.
 */
#include <gtest/gtest.h>

#include "game_run.h"

namespace {
// render_round_shapes draws one check per frame, 0 to 3, and quits in frame 4.
// The window is 640 x 360 on white. A circle fills the pixels whose centres
// lie within its radius of its centre.
TEST(RoundShapes, CirclesAndSceneLinesInTheirPassesAndOrders) {
  GameRun run = RunGame("render_round_shapes");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Stops here on a wrong count, since the pixel checks below read frames 0 to 3.
  ASSERT_EQ(run.FrameCount(), 4);
  EXPECT_EQ(run.out, "window 640.0 x 360.0\n");
  // Each entry gives a frame index, pixel x and y, the colour expected and a label for failures.
  // Tracing the edge rule: pixel 310 of row 180 has its centre at (310.5, 180.5), 9.5 across and
  // 0.5 down from the centre, about 9.51 away, so it is red; pixel 309 is about 10.51 away, so it
  // stays white.
  ExpectPixels(run, {
      // Radius 10 about the point (320, 180): row 180 spans 310..329, column
      // 320 spans 170..189.
      {0, 310, 180, kRed, "circle: left end of the middle row"},
      {0, 309, 180, kWhite, "circle: left of the middle row"},
      {0, 329, 180, kRed, "circle: right end of the middle row"},
      {0, 330, 180, kWhite, "circle: right of the middle row"},
      {0, 320, 170, kRed, "circle: top"},
      {0, 320, 169, kWhite, "circle: above the top"},
      {0, 320, 189, kRed, "circle: bottom"},
      {0, 320, 190, kWhite, "circle: below the bottom"},
      {0, 313, 173, kRed, "circle: (313.5, 173.5) is 9.2 from the centre"},
      {0, 312, 172, kWhite, "circle: (312.5, 172.5) is 10.6 from the centre"},
      {0, 120, 180, kRed, "a circle of order 1 over an image of order 0 called later"},
      {0, 520, 180, kRed, "equal orders: the circle called after the image is on top"},
      {0, 520, 280, kBlue, "equal orders: the image called after the circle is on top"},
      // Scene lines, one pixel wide, both ends drawn.
      {0, 20, 30, kGreen, "line: first end"},
      {0, 120, 30, kGreen, "line: last end"},
      {0, 19, 30, kWhite, "line: before it"},
      {0, 121, 30, kWhite, "line: after it"},
      {0, 70, 31, kWhite, "line: one pixel wide"},
      {0, 250, 30, kGreen, "line of order 1 beside an image"},
      {0, 320, 30, kBlue, "an image of order 2 called before it covers the line"},
      {0, 520, 30, kGreen, "equal orders: the line called after the rectangle is on top"},
      {0, 520, 60, kRed, "equal orders: the rectangle called after the line is on top"},
      {0, 470, 60, kGreen, "that line beside the rectangle"},
      // UI circle about the centre of pixel (100, 300), radius 5.
      {0, 95, 300, kBlue, "UI circle: left end"},
      {0, 94, 300, kWhite, "UI circle: left of it"},
      {0, 105, 300, kBlue, "UI circle: right end"},
      {0, 106, 300, kWhite, "UI circle: right of it"},
      {0, 100, 295, kBlue, "UI circle: top"},
      {0, 100, 294, kWhite, "UI circle: above it"},
      {0, 100, 305, kBlue, "UI circle: bottom"},
      {0, 100, 306, kWhite, "UI circle: below it"},
      {0, 216, 300, kBlue, "UI image of order 1 over a UI circle called later"},
      {0, 316, 300, kBlue, "equal UI orders: the later image on top"},
      {0, 416, 300, kRed, "equal UI orders: the later circle on top"},
      // Zoom 2, camera at (1, 0).
      {1, 310, 180, kRed, "zoom 2: the circle's radius scales"},
      {1, 309, 180, kWhite, "zoom 2: left of the circle"},
      {1, 320, 80, kGreen, "zoom 2: line's first end"},
      {1, 420, 80, kGreen, "zoom 2: line's last end"},
      {1, 370, 79, kWhite, "zoom 2: the line stays one pixel wide"},
      {1, 370, 81, kWhite, "zoom 2: the line stays one pixel wide, below"},
      // Hostile numbers.
      {2, 0, 0, kGreen, "a scene circle of radius 1e30 covers the window"},
      {2, 639, 359, kGreen, "to the far corner"},
      {2, 320, 280, kGreen, "a line between far ends is cut, and covered by the circle"},
      {3, 0, 0, kBlack, "a UI circle of radius 3e9 covers the window"},
      {3, 639, 359, kBlack, "to the far corner"},
  });
  // The half-transparent circle: every pixel blended once, so all alike.
  const Bitmap frame = LoadFrame(run, 0);
  // A pixel near the circle's middle must differ from both the white ground and pure red, which
  // shows it was blended rather than painted over or skipped.
  const Rgb middle = frame.At(540, 300);
  EXPECT_NE(middle, kWhite);
  EXPECT_NE(middle, kRed);
  // Pixels along the circle's column and row must all match that middle pixel; a pixel blended
  // twice, for example where two spans overlapped, would come out a different colour and fail.
  for (int y : {281, 290, 300, 310, 319}) EXPECT_EQ(frame.At(540, y), middle) << y;
  for (int x : {521, 530, 550, 559}) EXPECT_EQ(frame.At(x, 300), middle) << x;
}
}  // namespace
