#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

namespace {

// What the probe game logs for one frame; every query false and the mouse at
// rest unless a test says otherwise.
struct Probe {
  std::string a = "---", upper_a = "---", f1 = "---", enter = "---", esc = "---";
  std::string m1 = "---", m42 = "---", pos = "0.0,0.0", wheel = "0.0";
};

std::string Line(const std::string& when, const Probe& p) {
  return when + " a:" + p.a + " A:" + p.upper_a + " f1:" + p.f1 + " enter:" + p.enter +
         " return:" + p.enter + " esc:" + p.esc + " m1:" + p.m1 + " m42:" + p.m42 +
         " pos:" + p.pos + " wheel:" + p.wheel + "\n";
}

// The start line (frame 0) and one update line per frame.
std::string Expected(const std::vector<Probe>& frames) {
  std::string out = Line("start", frames.at(0));
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    out += Line(std::to_string(frame), frames[frame]);
  }
  return out;
}

GameRun RunProbe(const std::string& replay) {
  GameRun run = RunGame("input_probe", {.replay = replay});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run;
}

TEST(InputReplay, KeyHeldFromFrame10To15) {
  // F1 (58) and the key of "a" go down together; "A" is not a name. F1 stays down.
  GameRun run = RunProbe("10;768,4;768,58\n15;769,4\n17;256\n");
  std::vector<Probe> frames(18);
  frames[10].a = "DK-";
  frames[10].f1 = "DK-";
  for (int frame = 11; frame <= 14; ++frame) frames[frame].a = "-K-";
  for (int frame = 11; frame <= 17; ++frame) frames[frame].f1 = "-K-";
  frames[15].a = "--U";
  EXPECT_EQ(run.out, Expected(frames));
}

TEST(InputReplay, KeyDownInTheFirstFrame) {
  GameRun run = RunProbe("0;768,41\n1;256\n");
  std::vector<Probe> frames(2);
  frames[0].esc = "DK-";
  frames[1].esc = "-K-";
  EXPECT_EQ(run.out, Expected(frames));
}

TEST(InputReplay, BothDirectionsWithinOneFrame) {
  // Frame 2: "a" tapped (pressed and released): down in frame 2, up in frame 3.
  // Frame 6: the held Return released and pressed again: a press, held on.
  // Frame 9: mouse button 1 clicked within the frame, like the tap.
  GameRun run = RunProbe("2;768,4;769,4\n4;768,40\n6;769,40;768,40\n9;1025,1;1026,1\n11;256\n");
  std::vector<Probe> frames(12);
  frames[2].a = "DK-";
  frames[3].a = "--U";
  frames[4].enter = "DK-";
  frames[5].enter = "-K-";
  frames[6].enter = "DK-";
  for (int frame = 7; frame < 12; ++frame) frames[frame].enter = "-K-";
  frames[9].m1 = "DK-";
  frames[10].m1 = "--U";
  EXPECT_EQ(run.out, Expected(frames));
}

TEST(InputReplay, MouseButtonsPositionAndWheel) {
  GameRun run = RunProbe(
      "1;1024,300,200\n"
      "2;1025,1\n"
      "3;1026,1;1025,42\n"
      "4;1027,1;1027,2\n"
      "5;1026,42;1027,-1.5\n"
      "7;256\n");
  std::vector<Probe> frames(8);
  for (int frame = 1; frame < 8; ++frame) frames[frame].pos = "300.0,200.0";
  frames[2].m1 = "DK-";
  frames[3].m1 = "--U";
  frames[3].m42 = "DK-";
  frames[4].m42 = "-K-";
  frames[4].wheel = "2.0";
  frames[5].m42 = "--U";
  frames[5].wheel = "-1.5";
  EXPECT_EQ(run.out, Expected(frames));
}

}  // namespace
