#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

namespace {

// What the probe game logs for one frame: nothing attached, everything at rest
// unless a test says otherwise.
struct Probe {
  int count = 0;
  std::string name1 = "nil", name2 = "nil";
  std::string a = "---", dpup = "---", b = "---", b2 = "---";
  std::string leftx = "0.0000", lefty = "0.0000", rt = "0.0000", lt = "0.0000";
};

std::string Expected(const std::vector<Probe>& frames) {
  std::string out;
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    const Probe& p = frames[frame];
    out += std::to_string(frame) + " count:" + std::to_string(p.count) + " name1:" + p.name1 +
           " name2:" + p.name2 + " a:" + p.a + " dpup:" + p.dpup + " b:" + p.b + " b2:" + p.b2 +
           " A:--- a3:--- leftx:" + p.leftx + " lefty:" + p.lefty + " rt:" + p.rt +
           " lt:" + p.lt + " left_x:0.0000\n";
  }
  return out;
}

// Controllers attached by the replay (numbers 5 and 9 in the file) are numbered
// 1 and 2 in attach order; removing the first makes the second number 1.
// Buttons follow the key rules (a tap is down, then up); axes read
// sign(v) * (|v| - 0.2) / 0.8 with v the value over 32767, 0 within 0.2 of
// rest; triggers do not go below 0.
TEST(ControllerReplay, ButtonsAxesAndAttachOrderReadBack) {
  GameRun run = RunGame("controller_probe",
                        {.replay = "1;1619,5\n"
                                   "2;1617,5,0;1616,5,0,32767;1616,5,1,-16384;1616,5,5,26214;"
                                   "1616,5,4,-32768\n"
                                   "3;1618,5,0;1617,5,11;1618,5,11\n"
                                   "4;1619,9;1617,9,1;1616,5,0,6553\n"
                                   "5;1620,5\n"
                                   "7;256\n"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<Probe> frames(8);
  for (int frame = 1; frame < 8; ++frame) {
    frames[frame].count = 1;
    frames[frame].name1 = "Replayed controller";
  }
  frames[2].a = "DK-";
  frames[3].a = "--U";
  frames[3].dpup = "DK-";
  frames[4].dpup = "--U";
  for (int frame = 2; frame <= 4; ++frame) {
    frames[frame].leftx = "1.0000";
    frames[frame].lefty = "-0.3750";  // -16384 / 32767 = -0.50002
    frames[frame].rt = "0.7500";      // 26214 / 32767 = 0.80001
  }
  frames[4].leftx = "0.0000";  // 6553 / 32767 = 0.19999, inside the dead zone
  frames[4].count = 2;
  frames[4].name2 = "Replayed controller";
  frames[4].b2 = "DK-";
  for (int frame = 5; frame < 8; ++frame) frames[frame].b = "-K-";
  EXPECT_EQ(run.out, Expected(frames));
  EXPECT_EQ(run.err,
            "warning: no controller button is named \"A\"; did you mean \"a\"? "
            "(Input reads it as never pressed)\n"
            "warning: no controller axis is named \"left_x\"; did you mean \"leftx\" or "
            "\"lefty\"? (Input reads it as 0)\n");
}

// Recording a replayed run writes the controller events back as they were.
TEST(ControllerReplay, RecordingCopiesTheControllerEvents) {
  const std::string replay =
      "1;1619,5\n2;1617,5,0\n2;1616,5,0,-32768\n3;1618,5,0\n3;1620,5\n";
  GameRun run = RunGame("controller_probe", {.replay = replay + "4;256\n",
                                             .args = {"--record", "rec.txt"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.ReadFile("rec.txt"), replay + "4;256\n");
}

}  // namespace
