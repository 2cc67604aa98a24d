/*
 * Runs the core_minimal game with replay text and checks that a clean exit, empty standard output
 * and the count of saved frames show where the quit took effect. Each QuitCase pairs a label with
 * replay text and the frames expected, and each parameterized instance runs one case. A last test
 * plays a replay with harness mode off and checks that no frames entry is written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

namespace {
// What a replay file does before scripts can look at input: it decides after
// which frame the quit event ends the run.
struct QuitCase {
  std::string what;
  std::string replay;
  int frames;  // frames run, so frames 0 .. frames-1 are saved
};
// Gives gtest the label to print for a parameter, so listings show it instead of the raw replay
// bytes.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.what; }

class ReplayQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(ReplayQuit, EndsTheRunAfterItsFrame) {
  const QuitCase& c = GetParam();
  GameRun run = RunGame("core_minimal", {.replay = c.replay});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // A quit at frame n leaves n + 1 frames: "2;256\n" saves frames 0, 1 and 2, so 3. With
  // "6;256\n1;256\n" the quit at frame 1 comes first whatever the line order, so 2.
  EXPECT_EQ(run.FrameCount(), c.frames);
}

const QuitCase kQuitCases[] = {
    {"quit in the first frame", "0;256", 1},
    {"quit at frame 2", "2;256\n", 3},
    {"carriage return after the quit", "2;256\r\n", 3},
    {"carriage return after a bare frame number", "1\r\n2;256\r\n", 3},
    {"carriage return inside the frame field", "2\r;256\n", 3},
    {"lines with empty event lists first", "3\n3;\n3;\r\n3;256\n", 4},
    {"events of one frame over several lines", "3;768,4\n3;1024,1,2\n3;256\n", 4},
    {"lines out of frame order", "6;256\n1;256\n", 2},
    {"the same quit twice", "2;256;256\n2;256\n", 3},
    {"white space around numbers", "  1 ;  256  \n", 2},
    {"dropped fields leave the rest of the line", "1;;1024,5;768;1025,;,4;256\n", 2},
    {"types the engine must not queue are dropped", "1;513;32512;256\n", 2},
    {"an empty line is skipped", "\n2;256\n", 3},
    {"a line without a frame number is skipped", "abc;256\n;256\n2;256\n", 3},
    {"a frame number beyond 32 bits is skipped", "4294967296;256\n2;256\n", 3},
    {"a negative frame is never reached", "-1;256\n2;256\n", 3},
    {"an invalid event item is skipped", "1;768,x;1027,1e99;256\n", 2},
};

// ByWhat() is passed as the instance name generator.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayQuit, testing::ValuesIn(kQuitCases), ByWhat());

TEST(Replay, WorksWithoutHarnessMode) {
  GameRun run = RunGame("core_minimal", {.autograder = false, .replay = "1;768,4\n3;256\n"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.HasFile("frames"));
}
}  // namespace
