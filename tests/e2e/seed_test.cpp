#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game_run.h"

namespace {
// What Lua's own interpreter draws after math.randomseed(seed): the game draws
// the same three numbers, one while its component type loads and two in OnStart.
std::string LuaDraws(long long seed) {
  const std::string command =
      "lua5.4 -e 'math.randomseed(" + std::to_string(seed) +
      ") local a = math.random(1, 1000000) print(a .. \" \" .. math.random(1, 1000000) .. \" \" .. "
      "math.random(1, 1000000))'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}
}  // namespace

TEST(RandomSeed, HarnessRunsDrawFromTheFixedSeed) {
  const std::string expected = LuaDraws(0);
  ASSERT_FALSE(expected.empty()) << "lua5.4 did not run";
  GameRun first = RunGame("random_numbers");
  GameRun second = RunGame("random_numbers");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.out, expected);
  EXPECT_EQ(second.out, expected);
}

class RandomSeedVariable : public testing::TestWithParam<bool> {};

TEST_P(RandomSeedVariable, SetsTheSeedInEitherMode) {
  const std::string expected = LuaDraws(-12345);
  ASSERT_NE(expected, LuaDraws(0));
  GameRun run = RunGame("random_numbers",
                        {.autograder = GetParam(), .env = {{"TROUPE_SEED", "-12345"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(HarnessModeOrNot, RandomSeedVariable, testing::Bool());

// A replay played in a window draws what the recording drew: recordings use the
// fixed seed, so replays do too.
TEST(RandomSeed, ReplaysInANormalRunDrawFromTheFixedSeed) {
  const std::string expected = LuaDraws(0);
  GameRun run = RunGame("random_numbers", {.autograder = false, .replay = "5;256\n"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}
