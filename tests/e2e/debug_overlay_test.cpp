#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

// debug_overlay: a 640 x 360 window cleared to black, the camera at (0, 0) with
// zoom 1, so a world point (x, y) lands at window pixel (320 + 100 x, 180 + 100 y).
// Its bodies are 1 x 1 boxes: Wall, a static collider at (0, 0), covers
// 270..370 x 130..230; Zone, a static trigger at (2, 0), 470..570 x 130..230;
// Sleeper, a dynamic collider at (-2, 0) without gravity, 70..170 x 130..230,
// falls asleep after half a second of rest. Every frame casts a ray from
// (-3, 1.5) to (3, 1.5), which hits nothing (window row 330, columns 20..620),
// and one from (0.25, -1.6) to (0.25, 1.4) through Wall (column 345, rows
// 20..320). The game draws nothing itself and quits in frame 59; it has no font,
// so the overlay writes no names or counts.
namespace {
constexpr Rgb kCollider{0, 255, 0};
constexpr Rgb kSleepingCollider{0, 127, 0};
constexpr Rgb kTrigger{255, 0, 255};
constexpr Rgb kRayMiss{0, 255, 255};
constexpr Rgb kRayHit{255, 128, 0};
constexpr int kFrames = 59;
const std::string kGraveDownAndUp = "1;768,53;769,53\n";  // the backquote key in frame 1

bool SameFrames(const GameRun& a, const GameRun& b, int first) {
  for (int frame = first; frame < kFrames; ++frame) {
    const std::string name = "frames/frame_" + std::string(5 - std::to_string(frame).size(), '0') +
                             std::to_string(frame) + ".bmp";
    if (a.ReadFile(name) != b.ReadFile(name) || a.ReadFile(name).empty()) {
      ADD_FAILURE() << "frame " << frame << " differs";
      return false;
    }
  }
  return true;
}
}  // namespace

TEST(DebugOverlay, OutlinesRaysAndSleepingBodiesWhereTheBodiesAre) {
  GameRun run = RunGame("debug_overlay", {.args = {"--debug"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.FrameCount(), kFrames);
  EXPECT_EQ(run.out, "");
  ExpectPixels(run, {
      {0, 270, 180, kCollider, "Wall's left edge"},
      {0, 370, 180, kCollider, "Wall's right edge"},
      {0, 300, 130, kCollider, "Wall's top edge"},
      {0, 300, 230, kCollider, "Wall's bottom edge"},
      {0, 271, 180, kBlack, "inside Wall: an outline only"},
      {0, 269, 180, kBlack, "left of Wall"},
      {0, 470, 180, kTrigger, "Zone's left edge, in the trigger colour"},
      {0, 570, 200, kTrigger, "Zone's right edge"},
      {0, 520, 230, kTrigger, "Zone's bottom edge"},
      {0, 70, 180, kCollider, "Sleeper awake at first"},
      {58, 70, 180, kSleepingCollider, "Sleeper asleep: dimmed"},
      {58, 120, 230, kSleepingCollider, "Sleeper's bottom edge, dimmed"},
      {58, 300, 130, kCollider, "a static body is never dimmed"},
      {0, 200, 330, kRayMiss, "the ray that hits nothing"},
      {0, 20, 330, kRayMiss, "its start"},
      {0, 19, 330, kBlack, "before its start"},
      {0, 345, 60, kRayHit, "the ray that hits Wall"},
      {0, 345, 19, kBlack, "before the hitting ray's start"},
      {0, 4, 4, kBlack, "no font: no counts"},
  });
  // The variable does what the option does (frame 0 has no frame time yet, so
  // its graph is the same in both runs).
  GameRun by_variable = RunGame("debug_overlay", {.env = {{"TROUPE_DEBUG", "1"}}});
  ASSERT_EQ(by_variable.exit_code, 0) << by_variable.err;
  EXPECT_EQ(by_variable.ReadFile("frames/frame_00000.bmp"), run.ReadFile("frames/frame_00000.bmp"));
}

// Without the overlay every frame is the game's own: here all black. The
// backquote key turns the overlay off, after which the frames are those of a
// run that never had it.
TEST(DebugOverlay, FramesWithoutItAreTheGamesOwn) {
  GameRun plain = RunGame("debug_overlay", {.env = {{"TROUPE_DEBUG", "0"}}});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  ASSERT_EQ(plain.FrameCount(), kFrames);
  for (int frame : {0, 58}) {
    const Bitmap bitmap = LoadFrame(plain, frame);
    int lit = 0;
    for (const Rgb& pixel : bitmap.pixels) lit += pixel == kBlack ? 0 : 1;
    EXPECT_EQ(lit, 0) << "frame " << frame;
  }
  GameRun toggled = RunGame("debug_overlay", {.replay = kGraveDownAndUp, .args = {"--debug"}});
  ASSERT_EQ(toggled.exit_code, 0) << toggled.err;
  ExpectPixels(toggled, {{0, 270, 180, kCollider, "the overlay before the key"}});
  SameFrames(plain, toggled, 1);
  // Pressed again, it comes back.
  GameRun again = RunGame("debug_overlay", {.replay = kGraveDownAndUp + "3;768,53;769,53\n"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  ExpectPixels(again, {{0, 270, 180, kBlack, "off by default"},
                       {1, 270, 180, kCollider, "on after the key"},
                       {3, 270, 180, kBlack, "off after the second press"}});
}
