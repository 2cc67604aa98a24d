/*
 * Reads JSON descriptions of a 64 x 32 image into a SpriteSheet and plays its animations.
 * ReadSpriteSheet takes three forms: frame lists keyed by name (a hash) or given as an array, both
 * with per-frame durations and "meta.frameTags", and a grid cut by frame size with "animations"
 * timed by fps. FrameOf turns a frame index into source and trim rectangles, and AnimationFrameAt
 * maps a time in seconds to a frame index. Errors come back as one message naming the key, its
 * owner and the path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "render/sprite_sheet.h"

namespace {
// Only ever passed along as a name; it appears in every expected error message, while the JSON
// itself comes from the test strings.
const char kPath[] = "resources/images/hero.json";

// Reads `json` as the description of a 64 x 32 image; "" or the error.
std::string Read(const std::string& json, SpriteSheet& sheet) {
  rapidjson::Document document;
  document.Parse(json.c_str());
  // A parse error is reported as a failure, but ReadSpriteSheet still runs on the document.
  EXPECT_FALSE(document.HasParseError()) << json;
  std::string error;
  // On success the result is "", which MustRead expects as its error.
  if (!ReadSpriteSheet(document, 64, 32, kPath, sheet, error)) return error;
  return "";
}

SpriteSheet MustRead(const std::string& json) {
  SpriteSheet sheet;
  const std::string error = Read(json, sheet);
  EXPECT_EQ(error, "");
  return sheet;
}

// The frames `animation` shows at each of `seconds`.
std::vector<int> Play(const SpriteSheet& sheet, const std::string& animation,
                      const std::vector<double>& seconds) {
  std::vector<int> shown;
  // sheet.animations.at throws std::out_of_range for an unknown name, failing the test instead of
  // playing frame 0.
  for (double at : seconds) shown.push_back(AnimationFrameAt(sheet, sheet.animations.at(animation), at));
  return shown;
}

// Compares all eight fields, in the brace order used below: source x, y, width and height, trim x
// and y, and untrimmed width and height.
bool SameFrame(const SheetFrame& a, const SheetFrame& b) {
  return a.source_x == b.source_x && a.source_y == b.source_y &&
         a.source_width == b.source_width && a.source_height == b.source_height &&
         a.trim_x == b.trim_x && a.trim_y == b.trim_y && a.untrimmed_width == b.untrimmed_width &&
         a.untrimmed_height == b.untrimmed_height;
}

// The hash and array forms of one export describe the same sheet; the hash
// names frames by key, the array by "filename".
TEST(SpriteSheet, HashAndArrayFormsGiveTheSameFrames) {
  const std::string frame_a =
      R"("frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "duration": 80)";
  // Trimmed: the 6 x 10 pixels at (16, 4) sit at offset (5, 2) inside a 16 x 16 sprite.
  const std::string frame_b =
      R"("frame": {"x": 16, "y": 4, "w": 6, "h": 10}, "trimmed": true,
         "spriteSourceSize": {"x": 5, "y": 2, "w": 6, "h": 10}, "sourceSize": {"w": 16, "h": 16})";
  const SpriteSheet hash = MustRead(R"({"frames": {"idle": {)" + frame_a + R"(}, "jump": {)" +
                                    frame_b + "}}}");
  const SpriteSheet array = MustRead(R"({"frames": [{"filename": "idle", )" + frame_a +
                                     R"(}, {"filename": "jump", )" + frame_b + "}]}");
  for (const SpriteSheet* sheet : {&hash, &array}) {
    ASSERT_EQ(sheet->frame_count, 2);
    EXPECT_EQ(sheet->frame_numbers.at("idle"), 0);
    EXPECT_EQ(sheet->frame_numbers.at("jump"), 1);
    // An untrimmed frame gets a zero trim and an untrimmed size equal to its source size.
    // elapsed_us holds each frame's start time plus the total, one entry more than frames: 0,
    // 80000 and 180000.
    const SheetFrame jump = FrameOf(*sheet, 1);
    EXPECT_TRUE(SameFrame(jump, SheetFrame{16, 4, 6, 10, 5, 2, 16, 16}));
    EXPECT_TRUE(SameFrame(FrameOf(*sheet, 0), SheetFrame{0, 0, 16, 16, 0, 0, 16, 16}));
    // 80 ms, then the default of 100 ms for a frame without a duration.
    EXPECT_EQ(sheet->elapsed_us, (std::vector<int64_t>{0, 80000, 180000}));
  }
}

TEST(SpriteSheet, GridFramesCountLeftToRightTopToBottomPastMarginAndSpacing) {
  // 64 x 32: margin 2, frames 12 x 8, spacing 3: columns at 2, 17, 32, 47
  // (47 + 12 = 59 <= 64), rows at 2, 13, 24 would end at 32: fits exactly.
  const SpriteSheet sheet =
      MustRead(R"({"frame_width": 12, "frame_height": 8, "margin": 2, "spacing": 3})");
  // Four columns by three rows give 12. Indices run along a row first, so frame 5 is row 1, column
  // 1 at (17, 13). With 30 x 20 frames, 60 <= 64 fits two columns but 40 > 32 only one row, giving
  // 2.
  ASSERT_EQ(sheet.frame_count, 12);
  EXPECT_TRUE(SameFrame(FrameOf(sheet, 0), SheetFrame{2, 2, 12, 8, 0, 0, 12, 8}));
  EXPECT_TRUE(SameFrame(FrameOf(sheet, 3), SheetFrame{47, 2, 12, 8, 0, 0, 12, 8}));
  EXPECT_TRUE(SameFrame(FrameOf(sheet, 5), SheetFrame{17, 13, 12, 8, 0, 0, 12, 8}));
  EXPECT_TRUE(SameFrame(FrameOf(sheet, 11), SheetFrame{47, 24, 12, 8, 0, 0, 12, 8}));
  // Without margin and spacing, 16 x 16 frames of 64 x 32: 4 x 2.
  EXPECT_EQ(MustRead(R"({"frame_width": 16, "frame_height": 16})").frame_count, 8);
  // A partial column or row is no frame.
  EXPECT_EQ(MustRead(R"({"frame_width": 30, "frame_height": 20})").frame_count, 2);
}

// Durations of 100, 200, 0 (never shown), 100 and 50 ms.
const char kTimed[] = R"({"frames": [
  {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "duration": 100},
  {"frame": {"x": 8, "y": 0, "w": 8, "h": 8}, "duration": 200},
  {"frame": {"x": 16, "y": 0, "w": 8, "h": 8}, "duration": 0},
  {"frame": {"x": 24, "y": 0, "w": 8, "h": 8}, "duration": 100},
  {"frame": {"x": 32, "y": 0, "w": 8, "h": 8}, "duration": 50}],
  "meta": {"frameTags": [
    {"name": "forward", "from": 0, "to": 3},
    {"name": "reverse", "from": 0, "to": 3, "direction": "reverse"},
    {"name": "pingpong", "from": 0, "to": 4, "direction": "pingpong"},
    {"name": "pingpong_reverse", "from": 0, "to": 4, "direction": "pingpong_reverse"},
    {"name": "two", "from": 3, "to": 4, "direction": "pingpong"},
    {"name": "one", "from": 1, "to": 1, "direction": "pingpong"},
    {"name": "empty", "from": 2, "to": 2},
    {"name": "forward", "from": 4, "to": 4}]}})";

// One animation with the times to sample and the frames expected at them.
struct PlayCase {
  const char* animation;
  std::vector<double> seconds;
  std::vector<int> frames;
};

TEST(SpriteSheet, AnimationsFollowDurationsAndDirections) {
  const SpriteSheet sheet = MustRead(kTimed);
  // Trace for forward at 0.95 s: 0.95 minus two 0.4 s loops leaves 0.15 s, inside frame 1's span
  // from 0.1 to 0.3. A negative time and 1e300 both come out as frame 0. The two-frame pingpong
  // repeats without doubling either end: 3 (100 ms) then 4 (50 ms), a 150 ms loop.
  const PlayCase cases[] = {
      // 0 for 100 ms, 1 for 200, 3 for 100: a 400 ms loop; the first tag of a name wins.
      {"forward", {0, 0.0999, 0.1, 0.2999, 0.3, 0.3999, 0.4, 0.95, -3, 1e300},
                  {0, 0, 1, 1, 3, 3, 0, 1, 0, 0}},
      // 3 for 100 ms, 1 for 200, 0 for 100.
      {"reverse", {0, 0.0999, 0.1, 0.3, 0.4}, {3, 3, 1, 0, 3}},
      // 0 1 3 4 then back over 3 1 (the zero-length 2 never shows): 100 200
      // 100 50, then 100 200: a 750 ms loop.
      {"pingpong", {0, 0.1, 0.3, 0.4, 0.45, 0.55, 0.7499, 0.75}, {0, 1, 3, 4, 3, 1, 1, 0}},
      // 4 3 1 0, then 1 3.
      {"pingpong_reverse", {0, 0.05, 0.15, 0.35, 0.45, 0.65, 0.75}, {4, 3, 1, 0, 1, 3, 4}},
      // Two frames: 3 4 3 4.
      {"two", {0, 0.1, 0.15, 0.25}, {3, 4, 3, 4}},
      {"one", {0, 0.5, 7}, {1, 1, 1}},
      // An animation of no duration shows its first frame.
      {"empty", {0, 3}, {2, 2}},
  };
  for (const PlayCase& c : cases) {
    EXPECT_EQ(Play(sheet, c.animation, c.seconds), c.frames) << c.animation;
  }
}

TEST(SpriteSheet, GridAnimationsStepAtTheirFps) {
  // Grid frames are 16 x 16 on 64 x 32, so indices run 0 to 7.
  const SpriteSheet sheet = MustRead(R"({"frame_width": 16, "frame_height": 16, "animations": {
      "walk": {"from": 0, "to": 3, "fps": 10, "direction": "pingpong"},
      "back": {"from": 2, "to": 5, "fps": 4, "direction": "reverse"},
      "swing": {"from": 4, "to": 7, "fps": 10, "direction": "pingpong_reverse"},
      "run": {"from": 1, "to": 3, "fps": 12.5}}})");
  // Pingpong 0..3 plays 0 1 2 3 2 1, then again.
  std::vector<double> tenths;
  // Samples 0.0 to 1.2 s in tenths; at 10 fps pingpong 0..3 has a 6-step loop of 0.6 s.
  for (int i = 0; i < 13; ++i) tenths.push_back(i / 10.0);
  EXPECT_EQ(Play(sheet, "walk", tenths), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0}));
  // Frame f of a 60 Hz game, as Application.GetTime gives it: frames 6 and 12 start a step.
  EXPECT_EQ(Play(sheet, "walk", {5 / 60.0, 6 / 60.0, 11 / 60.0, 12 / 60.0}),
            (std::vector<int>{0, 1, 1, 2}));
  // 4 fps is 0.25 s a step; reverse plays 5 4 3 2 and is back on 5 at 1.0 s.
  EXPECT_EQ(Play(sheet, "back", {0, 0.25, 0.5, 0.75, 1.0}), (std::vector<int>{5, 4, 3, 2, 5}));
  // pingpong_reverse over 4..7 plays 7 6 5 4 5 6 and is back on 7 at 0.6 s.
  EXPECT_EQ(Play(sheet, "swing", tenths), (std::vector<int>{7, 6, 5, 4, 5, 6, 7, 6, 5, 4, 5, 6, 7}));
  // 12.5 fps is 80 ms a step, so three frames loop every 0.24 s.
  EXPECT_EQ(Play(sheet, "run", {0, 0.08, 0.16, 0.24}), (std::vector<int>{1, 2, 3, 1}));
}

struct ErrorCase {
  const char* json;
  const char* error;
};

TEST(SpriteSheet, DescriptionsThatAreNoSheetOfTheirImageSayWhy) {
  // Each case holds one fault. Frames are named by key in the hash form and by index in the array
  // form. Worked bounds: y 30 plus height 8 is 38 > 32; trim x 4 plus width 8 is 12 > sourceSize
  // 10; an 8 x 8 grid on 64 x 32 holds 8 x 4 = 32 frames, so "to" must stay within 0 to 31.
  const ErrorCase cases[] = {
      {R"([1])", "error: the description in resources/images/hero.json must be an object\n"},
      {R"({"frames": 3})", "error: \"frames\" in resources/images/hero.json must be an object or an array\n"},
      {R"({"frames": []})", "error: \"frames\" in resources/images/hero.json holds no frame\n"},
      {R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8}}}})",
       "error: \"h\" of \"frame\" of frame \"a\" in resources/images/hero.json is missing\n"},
      {R"({"frames": [{"frame": {"x": -1, "y": 0, "w": 8, "h": 8}}]})",
       "error: \"x\" of \"frame\" of frame 0 in resources/images/hero.json must be at least 0\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 30, "w": 8, "h": 8}}]})",
       "error: \"frame\" of frame 0 in resources/images/hero.json lies outside its image of 64 x 32\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "rotated": true}]})",
       "error: frame 0 in resources/images/hero.json is rotated in the sheet; export it without rotation\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 4, "y": 0},
          "sourceSize": {"w": 10, "h": 8}}]})",
       "error: frame 0 in resources/images/hero.json does not fit in its \"sourceSize\"\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "duration": 1.5}]})",
       "error: \"duration\" of frame 0 in resources/images/hero.json must be an integer\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}], "meta": {"frameTags": [{"from": 0, "to": 0}]}})",
       "error: \"name\" of frame tag 0 in resources/images/hero.json must be a string\n"},
      {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}, {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}],
          "meta": {"frameTags": [{"name": "a", "from": 1, "to": 0}]}})",
       "error: \"from\" of frame tag 0 in resources/images/hero.json must not exceed \"to\"\n"},
      {R"({"frame_width": 0, "frame_height": 8})",
       "error: \"frame_width\" in resources/images/hero.json must be at least 1\n"},
      {R"({"frame_width": 8})", "error: \"frame_height\" in resources/images/hero.json is missing\n"},
      {R"({"frame_width": 70, "frame_height": 8})",
       "error: the grid in resources/images/hero.json holds no frame of 70 x 8 in its image of 64 x 32\n"},
      {R"({"frame_width": 8, "frame_height": 8, "animations": {"a": {"from": 0, "to": 1}}})",
       "error: \"fps\" of animation \"a\" in resources/images/hero.json is missing\n"},
      {R"({"frame_width": 8, "frame_height": 8, "animations": {"a": {"from": 0, "to": 1, "fps": 0}}})",
       "error: \"fps\" of animation \"a\" in resources/images/hero.json must be above 0\n"},
      {R"({"frame_width": 8, "frame_height": 8, "animations": {"a": {"from": 0, "to": 32, "fps": 1}}})",
       "error: \"to\" of animation \"a\" in resources/images/hero.json must be a frame of the sheet (0 to 31)\n"},
  };
  for (const ErrorCase& c : cases) {
    // A fresh sheet for each case, so nothing read by one case is still there for the next.
    SpriteSheet sheet;
    EXPECT_EQ(Read(c.json, sheet), c.error) << c.json;
  }
}
}  // namespace
