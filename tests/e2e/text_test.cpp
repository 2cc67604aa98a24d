#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {
// Counts the pixels of each colour in [x0, x1] x [y0, y1]; `other` counts the rest.
struct Tally {
  int white = 0, red = 0, green = 0, blue = 0, black = 0, other = 0;
};

Tally Count(const Bitmap& frame, int x0, int y0, int x1, int y1) {
  Tally tally;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      Rgb c = frame.At(x, y);
      if (c == kWhite) {
        ++tally.white;
      } else if (c == kRed) {
        ++tally.red;
      } else if (c == kGreen) {
        ++tally.green;
      } else if (c == kBlue) {
        ++tally.blue;
      } else if (c == kBlack) {
        ++tally.black;
      } else {
        ++tally.other;
      }
    }
  }
  return tally;
}

bool SameFrame(const GameRun& run, int a, int b) {
  return LoadFrame(run, a).pixels == LoadFrame(run, b).pixels;
}
}  // namespace

TEST(Text, PassOrderCallOrderAndTruncation) {
  GameRunOptions options;
  options.replay = "6;256\n";
  options.env["RENDERLOGGER"] = "1";
  GameRun run = RunGame("text_layers", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.FrameCount(), 7);
  // No scene image was drawn, so no log was opened.
  EXPECT_FALSE(run.HasFile("render_logger.txt"));

  // Frame 0, called as pixels, text, UI image: the UI image (red, 64 x 64 at
  // 100, 100) is under the text (black), the pixels (green, left 20 columns)
  // are on top of both.
  Bitmap layers = LoadFrame(run, 0);
  Tally left = Count(layers, 100, 100, 119, 163);
  EXPECT_EQ(left.green, 20 * 64);
  Tally right = Count(layers, 120, 100, 163, 163);
  EXPECT_GT(right.black, 0);
  EXPECT_GT(right.red, 0);
  EXPECT_EQ(right.black + right.red, 44 * 64);
  EXPECT_EQ(layers.At(99, 100), kWhite);

  // Frame 1: the same text in black, then in blue: the later call is on top.
  Tally both = Count(LoadFrame(run, 1), 190, 90, 300, 150);
  EXPECT_GT(both.blue, 0);
  EXPECT_EQ(both.black, 0);
  EXPECT_EQ(both.white + both.blue, 111 * 61);

  // (10.7, -3.2) at size 16.9 draws as (10, -3) at size 16; (11, -3) does not.
  EXPECT_GT(Count(LoadFrame(run, 3), 0, 0, 200, 40).black, 0);
  EXPECT_TRUE(SameFrame(run, 2, 3));
  EXPECT_FALSE(SameFrame(run, 4, 3));
  // Frame 5: an empty string shows nothing, colours keep their low 8 bits (black).
  EXPECT_TRUE(SameFrame(run, 5, 3));
  // Frame 6: sizes 0 and -5 show nothing.
  EXPECT_EQ(Count(LoadFrame(run, 6), 0, 0, 639, 359).white, 640 * 360);
}

TEST(Text, MissingFontEndsTheRunInsideTheCall) {
  GameRunOptions options;
  options.replay = "3;256\n";
  GameRun run = RunGame("text_missing_font", options);
  EXPECT_EQ(run.out, "before\nerror: font nofont missing");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.FrameCount(), 0);
}
