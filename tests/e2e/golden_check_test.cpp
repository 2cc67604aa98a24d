#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game_run.h"

// The game draws a white 32x32 square at (4 * frame, 0) on a 64x48 window
// cleared to (0, 0, 200); its replay ends the run after frame 8.
namespace {
namespace fs = std::filesystem;

const char* kReplay = "8;256\n";
std::string RenderingConfig(int blue, int width = 64) {
  char text[200];
  std::snprintf(text, sizeof(text),
                R"({"x_resolution": %d, "y_resolution": 48, "clear_color_r": 0, )"
                R"("clear_color_g": 0, "clear_color_b": %d})",
                width, blue);
  return text;
}

GameRunOptions Check(std::vector<std::string> extra = {}) {
  GameRunOptions options{.autograder = false, .copy_to = "game"};
  options.args = {"--check", "game"};
  options.args.insert(options.args.end(), extra.begin(), extra.end());
  return options;
}

// Every file under the game folder except those in golden/.
std::set<std::string> FilesOutsideGolden(const GameRun& run) {
  std::set<std::string> files;
  const fs::path game = run.dir / "game";
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const std::string relative = fs::relative(entry.path(), game).string();
    if (relative.rfind("golden", 0) != 0) files.insert(relative);
  }
  return files;
}

GameRun UpdatedGame() {
  GameRun run = PrepareGame("golden_check", {.replay = kReplay, .copy_to = "game"});
  return RerunGame(run, Check({"--update"}));
}
}  // namespace

TEST(GoldenCheck, UpdateSpreadsFramesOverTheReplayThenCheckPasses) {
  GameRun setup = PrepareGame("golden_check", {.replay = kReplay, .copy_to = "game"});
  const std::set<std::string> before = FilesOutsideGolden(setup);
  GameRun update = RerunGame(setup, Check({"--update"}));
  ASSERT_EQ(update.exit_code, 0) << update.err;
  EXPECT_EQ(update.out,
            "frame 2: written to game/golden/frame_00002.png\n"
            "frame 4: written to game/golden/frame_00004.png\n"
            "frame 6: written to game/golden/frame_00006.png\n"
            "frame 8: written to game/golden/frame_00008.png\n"
            "4 of 4 golden frames written\n");

  GameRun check = RerunGame(setup, Check());
  EXPECT_EQ(check.exit_code, 0) << check.err;
  EXPECT_EQ(check.out, "frame 2: ok\nframe 4: ok\nframe 6: ok\nframe 8: ok\nall 4 frames match\n");
  // Only golden/ changed in the game folder: no frames/ folder, no other file.
  EXPECT_EQ(FilesOutsideGolden(setup), before);
}

// The clear colour's blue channel moves by 2 (within the tolerance), then by 3:
// every pixel but the square's 32x32 differs, 3072 - 1024 = 2048 of 3072.
TEST(GoldenCheck, ReportsFramesBeyondTheToleranceWithADifferencePicture) {
  GameRun update = UpdatedGame();
  ASSERT_EQ(update.exit_code, 0) << update.out << update.err;

  GameRun within = RerunGame(update, [] {
    GameRunOptions options = Check();
    options.files = {{"resources/rendering.config", RenderingConfig(202)}};
    return options;
  }());
  EXPECT_EQ(within.exit_code, 0) << within.out;

  GameRun beyond = RerunGame(update, [] {
    GameRunOptions options = Check();
    options.files = {{"resources/rendering.config", RenderingConfig(203)}};
    return options;
  }());
  EXPECT_EQ(beyond.exit_code, 1);
  std::string expected;
  for (int frame : {2, 4, 6, 8}) {
    expected += "frame " + std::to_string(frame) +
                ": 2048 of 3072 pixels differ (66.67%), largest channel difference 3; picture: "
                "game/golden/frame_0000" + std::to_string(frame) + "_diff.png\n";
  }
  EXPECT_EQ(beyond.out, expected + "4 of 4 frames differ\n");
  // The picture shows differing pixels in red, the rest as the golden frame faded:
  // the square's white stays white.
  EXPECT_TRUE(beyond.HasFile("game/golden/frame_00002_diff.png"));

  // Wider window: the 16 extra columns exist in one picture only.
  GameRun wider = RerunGame(update, [] {
    GameRunOptions options = Check();
    options.files = {{"resources/rendering.config", RenderingConfig(200, 80)}};
    return options;
  }());
  EXPECT_EQ(wider.exit_code, 1);
  EXPECT_EQ(wider.out.substr(0, wider.out.find('\n')),
            "frame 2: size 80x48, golden 64x48; 768 of 3840 pixels differ (20.00%), largest channel "
            "difference 255; picture: game/golden/frame_00002_diff.png");

  // Back as it was: the check passes and the stale pictures go.
  GameRun again = RerunGame(update, [] {
    GameRunOptions options = Check();
    options.files = {{"resources/rendering.config", RenderingConfig(200)}};
    return options;
  }());
  EXPECT_EQ(again.exit_code, 0) << again.out;
  EXPECT_FALSE(again.HasFile("game/golden/frame_00002_diff.png"));
}

TEST(GoldenCheck, FramesOptionPicksFramesAndMissingFramesFail) {
  GameRun update = UpdatedGame();
  GameRun picked = RerunGame(update, Check({"--update", "--frames", "3,1"}));
  EXPECT_EQ(picked.exit_code, 0) << picked.err;
  EXPECT_EQ(picked.out,
            "frame 1: written to game/golden/frame_00001.png\n"
            "frame 3: written to game/golden/frame_00003.png\n"
            "2 of 2 golden frames written\n");
  // The frames already kept stay; the check now compares all six.
  GameRun check = RerunGame(update, Check());
  EXPECT_EQ(check.exit_code, 0);
  EXPECT_EQ(check.out,
            "frame 1: ok\nframe 2: ok\nframe 3: ok\nframe 4: ok\nframe 6: ok\nframe 8: ok\n"
            "all 6 frames match\n");

  GameRun beyond = RerunGame(update, Check({"--update", "--frames", "8,9"}));
  EXPECT_EQ(beyond.exit_code, 1);
  EXPECT_EQ(beyond.out,
            "frame 8: written to game/golden/frame_00008.png\n"
            "frame 9: not reached, the run ended before it\n"
            "1 of 2 golden frames written\n");
}

// A replay kept in golden/ drives the check instead of the game's own, and the
// run stops after the last frame needed, replay or not.
TEST(GoldenCheck, UsesTheReplayInGoldenFirst) {
  GameRun run = PrepareGame("golden_check", {.replay = "100;256\n",
                                             .files = {{"golden/sdl_user_input.txt", "4;256\n"}},
                                             .copy_to = "game"});
  GameRun update = RerunGame(run, Check({"--update"}));
  EXPECT_EQ(update.exit_code, 0) << update.err;
  EXPECT_EQ(update.out,
            "frame 1: written to game/golden/frame_00001.png\n"
            "frame 2: written to game/golden/frame_00002.png\n"
            "frame 3: written to game/golden/frame_00003.png\n"
            "frame 4: written to game/golden/frame_00004.png\n"
            "4 of 4 golden frames written\n");
}

TEST(GoldenCheck, NothingToCompareOrNoGameExits2) {
  GameRun no_golden = RunGame("golden_check", Check());
  EXPECT_EQ(no_golden.exit_code, 2);
  EXPECT_EQ(no_golden.out, "");
  EXPECT_EQ(no_golden.err,
            "troupe: no golden frames in game/golden; write them with troupe --check game --update\n");

  GameRun no_replay = RerunGame(no_golden, Check({"--update"}));
  EXPECT_EQ(no_replay.exit_code, 2);
  EXPECT_NE(no_replay.err.find("name them with --frames"), std::string::npos) << no_replay.err;

  // Without a replay the frames must be named; the run stops after the last one
  // although the game itself never ends.
  GameRun named = RerunGame(no_golden, Check({"--update", "--frames", "5"}));
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_TRUE(named.HasFile("game/golden/frame_00005.png"));

  GameRun no_game = RunGame("does_not_exist", Check());
  EXPECT_EQ(no_game.exit_code, 2);
  EXPECT_EQ(no_game.err, "troupe: game holds no game (no resources/ folder)\n");
}

// Frames are saved for the check whatever the caller's environment says.
TEST(GoldenCheck, IgnoresDiscardFrames) {
  GameRun setup = PrepareGame("golden_check", {.replay = kReplay, .copy_to = "game"});
  GameRunOptions update = Check({"--update"});
  update.env = {{"TROUPE_DISCARD_FRAMES", "1"}};
  GameRun written = RerunGame(setup, update);
  EXPECT_EQ(written.exit_code, 0) << written.out;
  EXPECT_EQ(written.out.substr(written.out.rfind("4 of")), "4 of 4 golden frames written\n");
  GameRunOptions check = Check();
  check.env = {{"TROUPE_DISCARD_FRAMES", "1"}};
  GameRun checked = RerunGame(setup, check);
  EXPECT_EQ(checked.exit_code, 0) << checked.out;
  EXPECT_EQ(checked.out.substr(checked.out.rfind("all")), "all 4 frames match\n");
}

// A run that stops on a fatal message shows it under the frames it missed.
TEST(GoldenCheck, ReportsTheMessageThatStoppedTheRun) {
  GameRun setup = PrepareGame(
      "golden_check",
      {.files = {{"resources/component_types/Mover.lua",
                  "Mover = {OnUpdate = function(self)\n"
                  "  if Application.GetFrame() == 3 then Image.DrawUI('nowhere', 0, 0) end\n"
                  "end}\n"}},
       .copy_to = "game"});
  GameRun run = RerunGame(setup, Check({"--update", "--frames", "2,5"}));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "frame 2: written to game/golden/frame_00002.png\n"
            "frame 5: not reached, the run ended before it\n"
            "the game stopped: error: missing image nowhere\n"
            "1 of 2 golden frames written\n");
}

// A recording that ends on the key the game quits on: its last frame is never
// shown, so the frames picked end one frame before it; a recorded quit's frame
// is shown and can be picked (see the first test).
TEST(GoldenCheck, UpdatePicksOnlyFramesTheRunShows) {
  GameRun setup = PrepareGame(
      "golden_check",
      {.replay = "8;768,41\n",
       .files = {{"resources/component_types/Quitter.lua",
                  "Quitter = {OnUpdate = function(self)\n"
                  "  if Input.GetKeyDown('escape') then Application.Quit() end\n"
                  "end}\n"},
                 {"resources/scenes/main.scene",
                  R"({"actors": [{"components": {"1": {"type": "Mover"}, "2": {"type": "Quitter"}}}]})"}},
       .copy_to = "game"});
  GameRun run = RerunGame(setup, Check({"--update"}));
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out,
            "frame 2: written to game/golden/frame_00002.png\n"
            "frame 4: written to game/golden/frame_00004.png\n"
            "frame 5: written to game/golden/frame_00005.png\n"
            "frame 7: written to game/golden/frame_00007.png\n"
            "4 of 4 golden frames written\n");
}

namespace {
// A PNG signature and header declaring `side` x `side` pixels, padded to 200 bytes.
std::string PngDeclaring(uint32_t side) {
  std::string png = std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
  for (int copy = 0; copy < 2; ++copy) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((side >> shift) & 0xFF);
  }
  png += std::string("\x08\x02\x00\x00\x00", 5);
  return png + std::string(200 - png.size(), '\0');
}

struct BadGoldenCase {
  std::string what;
  std::function<void(const fs::path&)> replace;  // given the golden frame 4's path
  std::string reason;
};
}  // namespace

// Golden frames are read like resources: a FIFO used to hang the check, a
// 200-byte PNG to cost gigabytes (or abort the sanitizer build). Each is now a
// frame that cannot be read, within a time and memory limit.
TEST(GoldenCheck, GoldenFilesAreReadLikeResources) {
  const std::vector<BadGoldenCase> cases = {
      {"FIFO", [](const fs::path& p) { fs::remove(p); MakeFifo(p); }, "not a readable regular file"},
      {"40000 pixels a side", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << PngDeclaring(40000); },
       "declares 40000x40000 pixels, more than 16384 a side"},
      {"1000000 pixels a side", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << PngDeclaring(1000000); },
       "declares 1000000x1000000 pixels, more than 16384 a side"},
  };
  for (const BadGoldenCase& c : cases) {
    GameRun game = UpdatedGame();
    ASSERT_EQ(game.exit_code, 0) << game.err;
    c.replace(game.dir / "game/golden/frame_00004.png");
    GameRunOptions options = Check();
    options.timeout_seconds = 30;
    options.memory_limit_mb = 512;
    GameRun check = RerunGame(game, options);
    EXPECT_FALSE(check.timed_out) << c.what;
    EXPECT_EQ(check.exit_code, 1) << c.what << "\n" << check.err;
    EXPECT_EQ(check.out, "frame 2: ok\nframe 4: cannot read game/golden/frame_00004.png: " + c.reason +
                             "\nframe 6: ok\nframe 8: ok\n1 of 4 frames differ\n")
        << c.what;
  }
}

// --update never puts a partial file in place of a good one: a golden frame
// that is a link to /dev/full is refused and kept (it used to be reported as
// written), the others are written, and the exit code says one failed.
TEST(GoldenCheck, UpdateRefusesGoldenFilesThatAreNotRegular) {
  GameRun game = UpdatedGame();
  ASSERT_EQ(game.exit_code, 0) << game.err;
  const fs::path full = game.dir / "game/golden/frame_00004.png";
  fs::remove(full);
  fs::create_symlink("/dev/full", full);
  GameRun update = RerunGame(game, Check({"--update"}));
  EXPECT_EQ(update.exit_code, 1) << update.err;
  EXPECT_EQ(update.out,
            "frame 2: written to game/golden/frame_00002.png\n"
            "frame 4: cannot write game/golden/frame_00004.png: not a regular file\n"
            "frame 6: written to game/golden/frame_00006.png\n"
            "frame 8: written to game/golden/frame_00008.png\n"
            "3 of 4 golden frames written\n");
  EXPECT_EQ(fs::read_symlink(full), "/dev/full");
}

// On a full disk (no file may grow beyond 4000 bytes; a captured frame takes
// 9270) the frames cannot be captured: each is reported as a capture failure,
// the golden frames stay as they were, and the exit code is 1.
TEST(GoldenCheck, CaptureFailuresAreReportedAsSuch) {
  GameRun game = UpdatedGame();
  ASSERT_EQ(game.exit_code, 0) << game.err;
  const std::string before = game.ReadFile("game/golden/frame_00004.png");
  for (bool update : {false, true}) {
    GameRunOptions options = Check(update ? std::vector<std::string>{"--update"} : std::vector<std::string>{});
    options.file_size_limit_bytes = 4000;
    GameRun run = RerunGame(game, options);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::regex failed("frame [2468]: capture failed: the saved frame cannot be decoded: [^\n]+\n");
    std::string out = run.out;
    for (int frame = 0; frame < 4; ++frame) {
      std::smatch line;
      ASSERT_TRUE(std::regex_search(out, line, failed, std::regex_constants::match_continuous)) << run.out;
      out = line.suffix();
    }
    EXPECT_EQ(out, update ? "0 of 4 golden frames written\n" : "4 of 4 frames differ\n");
    EXPECT_EQ(game.ReadFile("game/golden/frame_00004.png"), before);
  }
}
