#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_run.h"

namespace {
// render_sheets draws one check per frame, 0 to 2 (see its SheetDraws.lua),
// on a white 640 x 360 window. sheet.png holds three frames: red_green (16 x
// 16, red on its left half, green on its right), blue (16 x 16) and corner
// (8 x 8 black pixels trimmed from a 16 x 16 frame, at its top-right); strip
// is the same image described as an array; grid.png holds four 10 x 10
// frames (red, green, blue, black) after a margin of 1 and 2 apart, on magenta.
TEST(Sheets, FramesDrawTheirRectanglesWherePlacementPutsTheUntrimmedFrame) {
  GameRun run = RunGame("render_sheets");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.FrameCount(), 41);
  ExpectPixels(run, {
      // Centred on (320, 180): pixels 312..327, 172..187.
      {0, 312, 172, kRed, "red_green: top-left"},
      {0, 319, 187, kRed, "red_green: left half"},
      {0, 320, 172, kGreen, "red_green: right half"},
      {0, 327, 187, kGreen, "red_green: bottom-right"},
      {0, 311, 172, kWhite, "left of red_green"},
      {0, 328, 187, kWhite, "right of red_green"},
      {0, 320, 188, kWhite, "below red_green"},
      // The trimmed corner frame at (-1, 0): its frame spans 212..227, 172..187.
      {0, 220, 172, kBlack, "trimmed pixels at (8, 0) of the frame"},
      {0, 227, 179, kBlack, "trimmed pixels' bottom-right"},
      {0, 219, 172, kWhite, "the frame's transparent left"},
      {0, 220, 180, kWhite, "the frame's transparent bottom"},
      // Mirrored at (1, 0): frame 412..427.
      {0, 412, 172, kBlack, "mirrored trimmed pixels on the frame's left"},
      {0, 419, 179, kBlack, "mirrored trimmed pixels' bottom-right"},
      {0, 420, 172, kWhite, "mirrored: the frame's right is empty"},
      {0, 512, 172, kGreen, "mirrored red_green: green on the left"},
      {0, 527, 187, kRed, "mirrored red_green: red on the right"},
      {0, 112, 172, kBlue, "array form, frame 1"},
      {0, 127, 187, kBlue, "array form, frame 1, bottom-right"},
      {0, 111, 180, kWhite, "left of the array frame"},
      // Grid frames at (0, 1) and (1, 1): 10 x 10 from (315, 275), (415, 275).
      {0, 315, 275, kBlack, "grid frame 3: top-left"},
      {0, 324, 284, kBlack, "grid frame 3: bottom-right, no spacing or margin"},
      {0, 314, 275, kWhite, "left of grid frame 3"},
      {0, 325, 284, kWhite, "right of grid frame 3"},
      {0, 415, 275, kGreen, "grid frame 1.9 truncates to 1"},
      {0, 424, 284, kGreen, "grid frame 1: bottom-right"},
      // Sorting with images (red16) and rectangles (green, 16 x 16 pixels).
      {0, 120, 280, kBlue, "a frame of order 1 over an image of order 0 called later"},
      {0, 220, 280, kBlue, "equal orders: the frame called after the image is on top"},
      {0, 520, 280, kRed, "equal orders: the image called after the frame is on top"},
      {0, 20, 280, kGreen, "equal orders: the rectangle called after the frame is on top"},
      {0, 620, 280, kBlue, "equal orders: the frame called after the rectangle is on top"},
      // Pivot (0, 0) at (0, 0): from (320, 180).
      {1, 320, 180, kRed, "pivot at the top-left: red"},
      {1, 328, 195, kGreen, "pivot at the top-left: green"},
      {1, 319, 180, kWhite, "pivot at the top-left: left of it"},
      // A quarter turn clockwise of red_green at (-2, 0): red on top.
      {1, 115, 174, kRed, "turned: the left half is now on top"},
      {1, 124, 174, kRed, "turned: the top row is red across"},
      {1, 115, 185, kGreen, "turned: the right half is now at the bottom"},
      // The trimmed corner turned about its frame's centre (520, 180):
      // top-right goes to bottom-right.
      {1, 524, 184, kBlack, "turned trimmed pixels at the bottom-right"},
      {1, 524, 176, kWhite, "turned: the top-right is empty"},
      {1, 516, 184, kWhite, "turned: the bottom-left is empty"},
      // Scale 2 at (-2, 1.2): frame 104..135, 284..315; trimmed part 120..135, 284..299.
      {1, 121, 285, kBlack, "scaled trimmed pixels"},
      {1, 135, 299, kBlack, "scaled trimmed pixels' bottom-right"},
      {1, 119, 285, kWhite, "left of the scaled trimmed pixels"},
      {1, 121, 300, kWhite, "below the scaled trimmed pixels"},
      // Mirrored vertically at (0, 1.2): frame 312..327, 292..307.
      {1, 324, 304, kBlack, "mirrored vertically: trimmed pixels at the bottom"},
      {1, 324, 296, kWhite, "mirrored vertically: the top is empty"},
      // UI: the untrimmed frame's top-left at (10, 20).
      {2, 18, 20, kBlack, "UI trimmed pixels at (8, 0) of the frame"},
      {2, 25, 27, kBlack, "UI trimmed pixels' bottom-right"},
      {2, 17, 20, kWhite, "left of the UI trimmed pixels"},
      {2, 26, 20, kWhite, "right of the UI trimmed pixels"},
      {2, 18, 28, kWhite, "below the UI trimmed pixels"},
      {2, 100, 20, kRed, "UI red_green: red"},
      {2, 115, 35, kGreen, "UI red_green: green"},
      {2, 116, 20, kWhite, "right of UI red_green"},
      {2, 207, 20, kRed, "UI colour (255, 256, 0) keeps red"},
      {2, 208, 20, kBlack, "UI colour (255, 256, 0) takes the green away"},
      {2, 300, 20, kBlue, "UI frame of order 1 over a UI image called later"},
      {2, 400, 20, kBlue, "equal UI orders: the later frame on top"},
      {2, 500, 20, kRed, "UI grid frame 0"},
      {2, 509, 29, kRed, "UI grid frame 0: bottom-right"},
      {2, 510, 20, kWhite, "right of the UI grid frame"},
      {2, 312, 172, kRed, "a UI frame over a scene frame"},
  });
}

TEST(Sheets, AnimationsFollowTheirDurationsAndDirections) {
  GameRun run = RunGame("render_sheets");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // sheet: frames of 100, 200 and 100 ms; "all" is 0 to 2 pingpong (0 1 2 1),
  // "back" 0 to 2 reverse. grid: "back" is 1 to 3 reverse at 20 fps. strip:
  // "blink" is 1 to 2 forward, 100 ms each.
  std::string expected =
      "counts 3 3 4 1\n"
      "corner 16.0 x 16.0\n"
      "grid 10.0 x 10.0\n"
      "all 0 0 1 1 2 2 1 1 0 1\n"
      "back 2 1 0 2 2\n"
      "grid back 3 2 1 3\n"
      "blink 2\n";
  // Frame f shows f / 60 seconds in. grid "walk" is 0 to 3 pingpong at 10
  // fps: 0 1 2 3 2 1, six game frames each. sheet "all" lasts 600 ms, 36 game
  // frames: frame 0 for 6, frame 1 for 12, frame 2 for 6, frame 1 for 12.
  const int walk[] = {0, 1, 2, 3, 2, 1};
  for (int frame = 4; frame <= 40; ++frame) {
    const int in_all = frame % 36;
    const int all = in_all < 6 ? 0 : in_all < 18 ? 1 : in_all < 24 ? 2 : 1;
    expected += std::to_string(frame) + " " + std::to_string(walk[(frame / 6) % 6]) + " " +
                std::to_string(all) + "\n";
  }
  EXPECT_EQ(run.out, expected);
  // The frame shown is the one drawn: at frame 18 grid frame 3 (black), at 24 frame 2 (blue).
  ExpectPixels(run, {
      {18, 5, 5, kBlack, "walk shows frame 3 at 0.3 s"},
      {24, 5, 5, kBlue, "walk shows frame 2 at 0.4 s"},
      {36, 5, 5, kRed, "walk loops to frame 0 at 0.6 s"},
  });
}

struct SheetErrorCase {
  const char* name;
  std::string json;  // written as resources/images/sheet.json; empty: the game's own
  std::string lua;   // the call made in the first frame
  std::string out;
  std::string note;  // a part of standard error
};

void PrintTo(const SheetErrorCase& c, std::ostream* os) { *os << c.name; }

class SheetErrors : public ::testing::TestWithParam<SheetErrorCase> {};

TEST_P(SheetErrors, StopTheGameWithTheirMessage) {
  const SheetErrorCase& c = GetParam();
  GameRunOptions options;
  options.files["resources/component_types/SheetDraws.lua"] =
      "SheetDraws = { OnStart = function(self) " + c.lua + " end }\n";
  if (!c.json.empty()) options.files["resources/images/sheet.json"] = c.json;
  GameRun run = RunGame("render_sheets", options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, c.out);
  EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
}

const std::string kDraw = "Image.DrawFrame('sheet', 0, 0, 0)";

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetErrors,
    ::testing::Values(
        SheetErrorCase{"NotJson", "{\"frames\": [}", kDraw,
                       "error parsing json at [resources/images/sheet.json]\n",
                       "resources/images/sheet.json:1:13: "},
        SheetErrorCase{"WrongType", "{\"frame_width\": \"10\", \"frame_height\": 10}", kDraw,
                       "error: \"frame_width\" in resources/images/sheet.json must be an "
                       "integer\n",
                       ""},
        SheetErrorCase{"NeitherForm", "{\"width\": 10}", kDraw,
                       "error: the description in resources/images/sheet.json must hold "
                       "\"frames\" (an editor's export) or \"frame_width\" and \"frame_height\" "
                       "(a grid)\n",
                       ""},
        SheetErrorCase{"OutsideImage",
                       "{\"frames\": [{\"frame\": {\"x\": 40, \"y\": 0, \"w\": 16, \"h\": 16}}]}",
                       kDraw,
                       "error: \"frame\" of frame 0 in resources/images/sheet.json lies outside "
                       "its image of 48 x 16\n",
                       ""},
        SheetErrorCase{"UnknownDirection",
                       "{\"frame_width\": 16, \"frame_height\": 16, \"animations\": {\"run\": "
                       "{\"from\": 0, \"to\": 2, \"fps\": 8, \"direction\": \"pingpog\"}}}",
                       kDraw,
                       "error: \"direction\" of animation \"run\" in resources/images/sheet.json "
                       "must be \"forward\", \"reverse\", \"pingpong\" or \"pingpong_reverse\"\n",
                       ""},
        SheetErrorCase{"TagPastTheLastFrame",
                       "{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": "
                       "16}}}, \"meta\": {\"frameTags\": [{\"name\": \"idle\", \"from\": 0, "
                       "\"to\": 1}]}}",
                       kDraw,
                       "error: \"to\" of frame tag 0 in resources/images/sheet.json must be a "
                       "frame of the sheet (0 to 0)\n",
                       ""},
        SheetErrorCase{"FrameName", "", "Image.DrawFrame('sheet', 'red_gren', 0, 0)",
                       "error: image sheet has no frame \"red_gren\"",
                       "did you mean \"red_green\"?"},
        SheetErrorCase{"FrameNumber", "", "Image.DrawFrameUI('grid', 4, 0, 0)",
                       "error: image grid has no frame 4", "its frames are numbered 0 to 3"},
        SheetErrorCase{"AnimationName", "", "Image.GetAnimationFrame('sheet', 'al', 0)",
                       "error: image sheet has no animation \"al\"", "did you mean \"all\"?"},
        SheetErrorCase{"MissingImage", "", "Image.GetFrameCount('shet')",
                       "error: missing image shet", "did you mean \"sheet\"?"}),
    [](const ::testing::TestParamInfo<SheetErrorCase>& info) { return info.param.name; });
}  // namespace
