#include <gtest/gtest.h>

#include <regex>

#include "game_run.h"

TEST(CommandLine, HelpPrintsUsageWithEveryVariable) {
  GameRun run = RunGame("core_minimal", {.env = {{"TROUPE_SEED", "not a number"}}, .args = {"--help"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: troupe [GAME_DIR]", 0), 0u) << run.out;
  for (const char* word : {"--record", "--check", "--update", "--frames", "--help", "--version",
                           "AUTOGRADER", "RENDERLOGGER", "TROUPE_RECORD", "TROUPE_SEED",
                           "TROUPE_PROFILE", "SDL_VIDEODRIVER", "resources/"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  // Nothing of the game ran.
  EXPECT_FALSE(run.HasFile("frames"));
}

TEST(CommandLine, VersionPrintsNameAndVersion) {
  GameRun run = RunGame("core_minimal", {.args = {"--version"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("troupe [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
}

TEST(CommandLine, UnknownOptionPrintsUsageOnStandardErrorAndExits2) {
  GameRun help = RunGame("core_minimal", {.args = {"--help"}});
  GameRun run = RunGame("core_minimal", {.args = {"--bogus"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "troupe: unknown option --bogus\n\n" + help.out);
  EXPECT_FALSE(run.HasFile("frames"));
}

TEST(CommandLine, BadSeedExits2) {
  GameRun run = RunGame("core_minimal", {.env = {{"TROUPE_SEED", "12abc"}}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("troupe: TROUPE_SEED must be a whole number, got '12abc'\n", 0), 0u)
      << run.err;
}

// The game folder named on the command line is where the game's files are read
// and written: its replay drives the run and its frames land in it (frames 0 to
// 2: Application.Quit in frame 3 ends the run before that frame is presented).
TEST(CommandLine, GameDirRunsTheGameInThatFolder) {
  GameRun run = RunGame("record_keys", {.replay = "1;768,4\n2;769,4\n3;768,41\n",
                                        .args = {"mygame"},
                                        .copy_to = "mygame"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "ready\n1 down a\n2 up a\n3 quit\n");
  EXPECT_TRUE(run.HasFile("mygame/frames/frame_00002.bmp"));
  EXPECT_FALSE(run.HasFile("frames"));
}

TEST(CommandLine, MissingGameDirExits2) {
  GameRun run = RunGame("core_minimal", {.args = {"nowhere"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "troupe: cannot enter the game folder nowhere: No such file or directory\n");
}

// Every event the run polls is written under the frame that polled it, one line
// each, in the order polled; a relative name is taken from where troupe started.
TEST(Record, WritesPolledEventsAsReplayLines) {
  const std::string expected =
      "1;768,4\n1;1024,5,6\n2;769,4\n2;1025,1\n2;1026,1\n2;1027,-1.5\n3;768,41\n";
  const std::string replay = "1;768,4;1024,5,6\n2;769,4;1025,1;1026,1;1027,-1.5\n3;768,41\n";
  GameRun by_option = RunGame("record_keys", {.env = {{"TROUPE_RECORD", "unused.txt"}},
                                              .replay = replay,
                                              .args = {"mygame", "--record", "rec.txt"},
                                              .copy_to = "mygame"});
  ASSERT_EQ(by_option.exit_code, 0) << by_option.err;
  EXPECT_EQ(by_option.ReadFile("rec.txt"), expected);
  EXPECT_FALSE(by_option.HasFile("unused.txt"));

  GameRun by_variable =
      RunGame("record_keys", {.env = {{"TROUPE_RECORD", "rec.txt"}}, .replay = replay});
  ASSERT_EQ(by_variable.exit_code, 0) << by_variable.err;
  EXPECT_EQ(by_variable.ReadFile("rec.txt"), expected);
}

// Key events the engine ignores (scancodes outside 0 to 511) are not written.
TEST(Record, IgnoredKeyEventsAreNotWritten) {
  GameRun run = RunGame("record_keys", {.replay = "1;768,512;768,-1;768,4\n2;769,600;769,4\n"
                                                  "3;768,2147483647;768,41\n",
                                        .args = {"--record", "rec.txt"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.ReadFile("rec.txt"), "1;768,4\n2;769,4\n3;768,41\n");
}

TEST(Record, UnwritableFileExits2BeforeTheGameRuns) {
  GameRun run = RunGame("record_keys", {.args = {"--record", "no/such/folder/rec.txt"}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "troupe: cannot write the recording no/such/folder/rec.txt: No such file or directory\n");
}
