// A game played from its folder, its archive and its fused executable: the same
// output, byte for byte; and archives that are refused as a whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../archive_fixtures.h"
#include "game_run.h"

namespace fs = std::filesystem;

namespace {
const char* kDemo = "../../examples/demo";
const char* kDemoReplay = "5;768,79\n40;769,79\n60;768,44\n61;769,44\n70;768,6\n71;769,6\n150;256\n";

// The frames of a run, file by file.
std::vector<std::string> Frames(const GameRun& run) {
  std::vector<std::string> frames;
  for (int frame = 0; frame < run.FrameCount(); ++frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "frames/frame_%05d.bmp", frame);
    frames.push_back(run.ReadFile(name));
  }
  return frames;
}

// A run folder holding only what `tool` ("--pack" or "--fuse") made of
// `game` as `output`.
GameRun Made(const std::string& game, const std::string& tool, const std::string& output) {
  GameRun made = PrepareGame(game, {.copy_to = "game"});
  made = RerunGame(made, {.args = {tool, "game", "-o", output}});
  EXPECT_EQ(made.exit_code, 0) << made.err;
  fs::remove_all(made.dir / "game");
  return made;
}

enum class Way { kFolder, kArchive, kFused };

GameRun Play(const std::string& game, Way way, GameRunOptions options) {
  switch (way) {
    case Way::kFolder: return RunGame(game, options);
    case Way::kArchive: {
      options.args.insert(options.args.begin(), "game.troupe");
      return RerunGame(Made(game, "--pack", "game.troupe"), options);
    }
    case Way::kFused: options.program = "game-fused"; return RerunGame(Made(game, "--fuse", "game-fused"), options);
  }
  return {};
}
}  // namespace

TEST(ArchiveRun, FolderArchiveAndFusedExecutableGiveTheSameOutput) {
  const GameRun folder = Play(kDemo, Way::kFolder, {.replay = kDemoReplay});
  ASSERT_EQ(folder.exit_code, 0) << folder.err;
  ASSERT_EQ(folder.FrameCount(), 151);
  const std::vector<std::string> frames = Frames(folder);
  for (Way way : {Way::kArchive, Way::kFused}) {
    const GameRun run = Play(kDemo, way, {.replay = kDemoReplay});
    const char* name = way == Way::kArchive ? "archive" : "fused";
    EXPECT_EQ(run.exit_code, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out, folder.out) << name;
    EXPECT_EQ(run.err, folder.err) << name;
    EXPECT_TRUE(Frames(run) == frames) << name << ": the frames differ";
  }
}

// require finds a module kept with the game's files in an archive as in a folder.
TEST(ArchiveRun, ModulesAndSavesWorkTheSameFromAnArchive) {
  const std::string expected = "hello from a module\ntrue\nfalse\ntrue\n";
  for (Way way : {Way::kFolder, Way::kArchive, Way::kFused}) {
    const GameRun run = Play("archive_modules", way, {});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.ReadFile("saves/visited.json"), "true");
  }
}

TEST(ArchiveRun, ALoneArchiveInAFolderWithoutResourcesRuns) {
  GameRun made = Made("archive_modules", "--pack", "modules.troupe");
  GameRun lone = RerunGame(made, {});
  EXPECT_EQ(lone.out, "hello from a module\ntrue\nfalse\ntrue\n");
  // Two archives: which one is meant is unclear, so the folder is a folder.
  fs::copy_file(made.dir / "modules.troupe", made.dir / "other.troupe");
  GameRun two = RerunGame(made, {});
  EXPECT_EQ(two.out, "error: resources/ missing");
}

TEST(ArchiveRun, AFusedExecutableKeepsItsTools) {
  GameRun fused = Made(kDemo, "--fuse", "demo-game");
  GameRun version = RerunGame(fused, {.args = {"--version"}, .program = "demo-game"});
  EXPECT_EQ(version.out.rfind("troupe ", 0), 0u) << version.out;
  GameRun help = RerunGame(fused, {.args = {"--help"}, .program = "demo-game"});
  EXPECT_EQ(help.out.rfind("Usage: troupe", 0), 0u) << help.out;
  // --check with the demo's golden frames and replay in the current folder.
  fs::copy(fs::path(TROUPE_EXAMPLES_DIR) / "demo/golden", fused.dir / "golden");
  GameRun check = RerunGame(fused, {.args = {"--check"}, .program = "demo-game"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  // --record writes what the run received.
  GameRun recorded = RerunGame(fused, {.replay = "3;768,44\n5;256\n",
                                       .args = {"--record", "play.txt"}, .program = "demo-game"});
  EXPECT_EQ(recorded.exit_code, 0) << recorded.err;
  EXPECT_EQ(recorded.ReadFile("play.txt").find("3;768,44"), 0u) << recorded.ReadFile("play.txt");
}

// A fused executable fuses as the engine it carries: the same bytes as troupe.
TEST(ArchiveRun, FusingFromAFusedExecutableCarriesOneGame) {
  GameRun run = PrepareGame(kDemo, {.copy_to = "game"});
  run = RerunGame(run, {.args = {"--fuse", "game", "-o", "demo-game"}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  run = RerunGame(run, {.args = {"--fuse", "game", "-o", "again"}, .program = "demo-game"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "fused 20 files into again\n");
  EXPECT_TRUE(run.ReadFile("again") == run.ReadFile("demo-game")) << "the two executables differ";
  EXPECT_EQ(fs::status(run.dir / "again").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

// Each kind of hostile archive ends the run before any of it is used, with one
// line naming the reason, within bounded memory and time.
TEST(ArchiveRun, HostileArchivesAreRefusedAsAWhole) {
  using namespace archive_fixtures;
  std::vector<Entry> with_link = SmallGame();
  with_link.push_back({"resources/images/hero.png", "/etc/passwd", S_IFLNK | 0777});
  std::vector<Entry> climbing = SmallGame();
  climbing.push_back({"resources/../../outside.txt", "x"});
  std::vector<Entry> five_big;
  std::string bomb;
  for (const char* name : {"resources/1", "resources/2", "resources/3", "resources/4", "resources/5"}) {
    five_big.push_back({name, "0"});
  }
  bomb = Zip(five_big);
  for (const char* name : {"resources/1", "resources/2", "resources/3", "resources/4", "resources/5"}) {
    bomb = WithDeclaredSize(bomb, name, 250u << 20);
  }
  const std::string game = Zip(SmallGame());
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a symbolic link", Zip(with_link), "'resources/images/hero.png' is a symbolic link"},
      {"a path out of the game", Zip(climbing),
       "the entry name 'resources/../../outside.txt' has an empty, '.' or '..' part"},
      {"duplicate names", Renamed(Zip({{"resources/a", "1"}, {"resources/b", "2"}}), "resources/b", "resources/a"),
       "two entries have the same name"},
      {"a zip bomb", bomb, "the files expand beyond 1024 MB in all"},
      {"one file too large", WithDeclaredSize(game, "resources/game.config", 300u << 20),
       "'resources/game.config' expands beyond 256 MB"},
      {"a truncated archive", game.substr(0, game.size() / 2), "not a whole zip archive: Not a zip archive"},
      {"appended to a script", "#!/bin/sh\nexit 0\n" + game, "it does not start with a zip archive"},
  };
  for (const Case& c : cases) {
    GameRunOptions options{.files = {{"bad.troupe", c.bytes}}, .args = {"bad.troupe"},
                           .timeout_seconds = 30, .memory_limit_mb = 256};
    GameRun run = RunGame("hostile_archive", options);
    EXPECT_EQ(run.exit_code, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, "troupe: cannot run bad.troupe: " + c.reason + "\n") << c.what;
    EXPECT_EQ(run.FrameCount(), 0) << c.what;
  }
}

// A fused executable whose game was damaged on its way refuses to start it.
TEST(ArchiveRun, AFusedExecutableWithADamagedGameRefusesIt) {
  GameRun fused = Made(kDemo, "--fuse", "demo-game");
  const fs::path executable = fused.dir / "demo-game";
  std::string bytes = fused.ReadFile("demo-game");
  // Inside the last file's compressed data, before the central directory.
  const size_t central = bytes.rfind(std::string("PK\1\2", 4), bytes.rfind(std::string("PK\5\6", 4)));
  const size_t last_file = bytes.rfind(std::string("PK\3\4", 4), central);
  bytes[last_file + 40] = static_cast<char>(bytes[last_file + 40] ^ 0x5a);
  {
    std::ofstream out(executable, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  GameRun run = RerunGame(fused, {.program = "demo-game"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  const std::string prefix = "troupe: cannot run the game inside " + executable.string() + ": ";
  EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
  EXPECT_EQ(run.FrameCount(), 0);
}
