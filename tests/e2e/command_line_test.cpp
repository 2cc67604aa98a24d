#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "game_run.h"

TEST(CommandLine, HelpPrintsUsageWithEveryVariable) {
  GameRun run = RunGame("core_minimal", {.env = {{"TROUPE_SEED", "not a number"}}, .args = {"--help"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: troupe [GAME_DIR]", 0), 0u) << run.out;
  for (const char* word : {"--record", "--check", "--update", "--frames", "--help", "--version",
                           "AUTOGRADER", "RENDERLOGGER", "TROUPE_RECORD", "TROUPE_SEED",
                           "TROUPE_PROFILE", "SDL_VIDEODRIVER", "resources/", "--debug",
                           "TROUPE_DEBUG"}) {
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

struct RefusedRecordingCase {
  std::string what;
  std::vector<std::string> args;
  std::function<void(const std::filesystem::path&)> prepare;
  std::string target;  // in the error line
  std::string reason;
};

// A target that is not a regular file, or that is the replay file the run is
// about to read, is refused at once (a FIFO used to block start-up for ever,
// the replay used to be emptied before it was read), and the replay is intact.
TEST(Record, TargetsThatWouldLoseInputAreRefusedBeforeTheGameRuns) {
  namespace fs = std::filesystem;
  const std::string replay = "0;768,4\n1;769,4\n2;256\n";
  const std::string is_replay = "it is the replay file this run reads (sdl_user_input.txt)";
  const std::vector<RefusedRecordingCase> cases = {
      {"FIFO", {"--record", "rec.fifo"}, [](const fs::path& d) { MakeFifo(d / "rec.fifo"); },
       "rec.fifo", "not a regular file"},
      {"device", {"--record", "/dev/full"}, nullptr, "/dev/full", "not a regular file"},
      {"folder", {"--record", "recs"}, [](const fs::path& d) { fs::create_directory(d / "recs"); },
       "recs", "not a regular file"},
      {"the replay file", {"--record", "sdl_user_input.txt"}, nullptr, "sdl_user_input.txt", is_replay},
      {"the replay file spelt another way", {"--record", "./recs/../sdl_user_input.txt"},
       [](const fs::path& d) { fs::create_directory(d / "recs"); }, "./recs/../sdl_user_input.txt", is_replay},
      {"a hard link to the replay file", {"--record", "alias.txt"},
       [](const fs::path& d) { fs::create_hard_link(d / "sdl_user_input.txt", d / "alias.txt"); },
       "alias.txt", is_replay},
  };
  for (const RefusedRecordingCase& c : cases) {
    GameRun run = RunGame("record_keys",
                          {.replay = replay, .args = c.args, .timeout_seconds = 20, .prepare = c.prepare});
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_code, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, "troupe: cannot write the recording " + c.target + ": " + c.reason + "\n") << c.what;
    EXPECT_EQ(run.ReadFile("sdl_user_input.txt"), replay) << c.what;
    EXPECT_EQ(run.FrameCount(), 0) << c.what;
  }
}

// A write that fails mid-run (here the file may not grow beyond 4096 bytes, as
// on a full disk) is said once at once, with the frame; recording stops, the
// game runs on to its end, and the run exits with 1.
TEST(Record, AFailedWriteStopsTheRecordingAndTheRunExits1) {
  constexpr long kLimit = 4096;
  std::string replay;
  std::string recording;  // what a recording without a limit holds
  for (int frame = 1; frame <= 400; ++frame) {
    const std::string line = std::to_string(frame) + ";1024," + std::to_string(frame) + ",5\n";
    replay += line;
    recording += line;
  }
  replay += "401;768,41\n";
  recording += "401;768,41\n";
  // The first line that does not fit whole is the one whose write fails.
  int failing_frame = 0;
  for (size_t end = 0, frame = 1;; ++frame) {
    end = recording.find('\n', end) + 1;
    if (static_cast<long>(end) > kLimit) {
      failing_frame = static_cast<int>(frame);
      break;
    }
  }
  GameRun run = RunGame("record_keys", {.env = {{"TROUPE_DISCARD_FRAMES", "1"}},
                                        .replay = replay,
                                        .args = {"--record", "rec.txt"},
                                        .timeout_seconds = 30,
                                        .file_size_limit_bytes = kLimit});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "ready\n401 quit\n");
  EXPECT_EQ(run.err, "troupe: cannot write the recording rec.txt at frame " +
                         std::to_string(failing_frame) +
                         ": File too large; recording stopped, the run will exit with code 1\n");
  EXPECT_EQ(run.ReadFile("rec.txt"), recording.substr(0, kLimit));
}
