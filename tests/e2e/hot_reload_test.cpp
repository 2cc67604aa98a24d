// Files changed while a game runs take effect at the next frame. The game meets
// the test at frames 2, 5, 8 and 11 (see the hot_reload game's Sync): it says
// which frame it is on a FIFO and waits for the test's go on another, so each
// change falls between two known frames without the test ever sleeping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "game_run.h"

namespace {
namespace fs = std::filesystem;
constexpr int kWaitMilliseconds = 60000;

const char* kCounterV2 =
    "Counter = {\n"
    "  step = 10,\n"
    "  OnUpdate = function(self)\n"
    "    self.total = (self.total or 0) + self.step\n"
    "    Debug.Log(Application.GetFrame() .. ' v2 ' .. self.total)\n"
    "    Image.DrawUI('tile', 0, 0)\n"
    "  end,\n"
    "  OnReload = function(self) Debug.Log('reloaded at ' .. self.total) end,\n"
    "}\n";
const char* kSceneStep100 =
    R"({"actors": [{"name": "sync", "components": {"1": {"type": "Sync"}}},)"
    R"( {"name": "counter", "components": {"1": {"type": "Counter", "step": 100}}}]})";

// The frame number the game wrote on `ready` (its next line), or "" at the deadline.
std::string ReadLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kWaitMilliseconds) <= 0) continue;
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    if (got == 1 && c == '\n') return line;
    if (got == 1) line += c;
    if (got == 0 && !line.empty()) return line;
  }
  return line;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// As editors save: a new file renamed over the old one.
void RenameOver(const fs::path& from, const fs::path& to) { fs::rename(from, to); }

struct Change {
  std::string frame;                          // the frame the game waits in
  std::function<void(const fs::path&)> make;  // on the game folder
};

// Runs hot_reload with `options`, making each change while the game waits in its frame.
GameRun RunWithChanges(GameRunOptions options, const std::vector<Change>& changes) {
  GameRun setup = PrepareGame("hot_reload", {.fifos = {"ready", "go"}});
  // The read end first, so that the game's open for writing does not wait; the
  // go end read-write, so that the game's open for reading does not either.
  const int ready = open((setup.dir / "ready").c_str(), O_RDONLY | O_NONBLOCK);
  const int go = open((setup.dir / "go").c_str(), O_RDWR);
  EXPECT_GE(ready, 0);
  EXPECT_GE(go, 0);
  auto running = std::async(std::launch::async, [&] { return RerunGame(setup, options); });
  for (const Change& change : changes) {
    EXPECT_EQ(ReadLine(ready), change.frame);
    change.make(setup.dir);
    EXPECT_EQ(write(go, "\n", 1), 1);
  }
  GameRun run = running.get();
  close(go);
  close(ready);
  return run;
}

const std::vector<Change> kChanges = {
    // In place: the type's own file rewritten.
    {"2", [](const fs::path& game) {
       WriteFile(game / "resources/component_types/Counter.lua", kCounterV2);
     }},
    // A broken version, renamed over the good one.
    {"5", [](const fs::path& game) {
       WriteFile(game / "broken.lua", "Counter = {");
       RenameOver(game / "broken.lua", game / "resources/component_types/Counter.lua");
     }},
    {"8", [](const fs::path& game) {
       RenameOver(game / "blue.png", game / "resources/images/tile.png");
     }},
    {"11", [](const fs::path& game) {
       WriteFile(game / "resources/scenes/main.scene", kSceneStep100);
     }},
};
}  // namespace

// The type's new functions and defaults reach the live component, which keeps
// its own total and hears OnReload; the broken version is refused and the game
// goes on with the one before; the image is drawn anew from the next frame; the
// scene is loaded again at the end of the next frame, with its new step.
TEST(HotReload, TypesImagesAndTheSceneTakeEffectAtTheNextFrame) {
  GameRun run = RunWithChanges({.env = {{"TROUPE_RELOAD", "1"}}, .replay = "14;256\n"}, kChanges);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "0 v1 1\n1 v1 2\n2 v1 3\n"
            "reloaded at 3\n3 v2 13\n4 v2 23\n5 v2 33\n"
            "6 v2 43\n7 v2 53\n8 v2 63\n"
            "9 v2 73\n10 v2 83\n11 v2 93\n12 v2 103\n"
            "13 v2 100\n14 v2 200\n");
  EXPECT_EQ(run.err,
            "reloaded resources/component_types/Counter.lua\n"
            "not reloaded resources/component_types/Counter.lua: "
            "resources/component_types/Counter.lua:1: unexpected symbol near <eof>; the old "
            "version stays\n"
            "reloaded resources/images/tile.png\n"
            "reloaded resources/scenes/main.scene\n");
  ExpectPixels(run, {{8, 10, 10, kRed, "the tile before it changed"},
                     {9, 10, 10, kBlue, "the tile renamed over it"}});
}

// Harness runs do not reload unless asked; --no-reload wins over the variable.
TEST(HotReload, OffInHarnessModeAndWithNoReload) {
  const std::string unchanged =
      "0 v1 1\n1 v1 2\n2 v1 3\n3 v1 4\n4 v1 5\n5 v1 6\n6 v1 7\n7 v1 8\n8 v1 9\n9 v1 10\n"
      "10 v1 11\n11 v1 12\n12 v1 13\n13 v1 14\n14 v1 15\n";
  for (const GameRunOptions& options :
       {GameRunOptions{.replay = "14;256\n"},
        GameRunOptions{.env = {{"TROUPE_RELOAD", "1"}}, .replay = "14;256\n",
                       .args = {"--no-reload"}}}) {
    GameRun run = RunWithChanges(options, kChanges);
    EXPECT_EQ(run.out, unchanged);
    EXPECT_EQ(run.err, "");
    ExpectPixels(run, {{9, 10, 10, kRed, "the tile as it was loaded"}});
  }
}
