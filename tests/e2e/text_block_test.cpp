#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "game_run.h"

namespace {
// Distinct colours of the frame's pixels in [x0, x1) x [y0, y1).
size_t ColoursIn(const Bitmap& frame, int x0, int y0, int x1, int y1) {
  std::set<std::tuple<int, int, int>> colours;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb c = frame.At(x, y);
      colours.insert({c.r, c.g, c.b});
    }
  }
  return colours.size();
}

// text_block draws a block with Text.DrawEx in frames 0 and 2 and the same
// lines with Text.Draw, where the block's rules put them, in frames 1 and 3.
TEST(TextBlock, LinesBreakAndAlignAsTextDrawWouldPlaceThem) {
  GameRun run = RunGame("text_block");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "one line as Measure: true\n"
            "spacing above 0: true\n"
            "wrapped: true\n"
            "long word alone: true\n"
            "empty: 0.0 0.0\n"
            // Raised at the call, in the helper function's line.
            "resources/component_types/TextBlock.lua:15: bad argument #10 to 'DrawEx' (align must be \"left\", \"center\" or \"right\")\n");
  ASSERT_EQ(run.FrameCount(), 5);
  const Bitmap block = LoadFrame(run, 0), lines = LoadFrame(run, 1);
  EXPECT_GT(ColoursIn(block, 0, 0, 640, 360), 1u) << "the block draws something";
  EXPECT_TRUE(block.pixels == lines.pixels) << "centred block with an empty line, and a left one";
  const Bitmap wrapped = LoadFrame(run, 2), wrapped_lines = LoadFrame(run, 3);
  EXPECT_GT(ColoursIn(wrapped, 0, 0, 640, 360), 1u);
  EXPECT_TRUE(wrapped.pixels == wrapped_lines.pixels) << "wrapped, aligned right";
}

TEST(TextBlock, SmoothingChangesNothingUnlessSwitchedOn) {
  const Bitmap solid = LoadFrame(RunGame("text_block"), 4);
  const Bitmap switched_off = LoadFrame(
      RunGame("text_block",
              {.files = {{"resources/rendering.config", R"({"text_smoothing": false})"}}}),
      4);
  const Bitmap smooth = LoadFrame(
      RunGame("text_block",
              {.files = {{"resources/rendering.config", R"({"text_smoothing": true})"}}}),
      4);
  // Solid text is its colour on the background, nothing between.
  EXPECT_EQ(ColoursIn(solid, 0, 0, 120, 40), 2u);
  EXPECT_TRUE(switched_off.pixels == solid.pixels);
  // Smooth text blends its edges into the background.
  EXPECT_GT(ColoursIn(smooth, 0, 0, 120, 40), 4u);
}

TEST(TextBlock, TextSmoothingMustBeABoolean) {
  GameRun run =
      RunGame("text_block", {.files = {{"resources/rendering.config", R"({"text_smoothing": 1})"}}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "error: text_smoothing in resources/rendering.config must be a boolean\n");
}
}  // namespace
