// troupe --web: a game folder as a folder a static web server serves. These
// runs take their engine web build from small files of their own: what the
// export must do with them is copy them. The page itself is played in a real
// browser by tests/web/browser_test.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A web build's two files, with contents to recognise them by.
void WriteWebBuild(const fs::path& folder) {
  Write(folder / "troupe.js", "// the engine's script\n");
  Write(folder / "troupe.wasm", std::string("\0asm\1\0\0\0", 8));
}

int FilesUnderResources(const fs::path& game) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game / "resources")) {
    if (entry.is_regular_file()) ++count;
  }
  return count;
}
}  // namespace

TEST(WebExport, WritesThePageTheEngineTheArchiveAsPackWritesItAndTheReplay) {
  const std::string replay = "5;768,79\n40;256\n";
  GameRun run = PrepareGame("../../examples/demo", {.replay = replay, .copy_to = "game"});
  WriteWebBuild(run.dir / "engine");
  GameRun exported = RerunGame(run, {.env = {{"TROUPE_WEB_BUILD", "engine"}},
                                     .args = {"--web", "game", "-o", "site/demo"}});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported " + std::to_string(FilesUnderResources(run.dir / "game")) +
                              " files into site/demo\n");
  EXPECT_EQ(exported.err, "");

  GameRun packed = RerunGame(run, {.args = {"--pack", "game", "-o", "packed.troupe"}});
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  EXPECT_TRUE(run.ReadFile("site/demo/game.troupe") == run.ReadFile("packed.troupe"))
      << "the page's archive differs from what --pack writes";
  for (const char* file : {"troupe.js", "troupe.wasm"}) {
    EXPECT_EQ(run.ReadFile(std::string("site/demo/") + file), run.ReadFile(std::string("engine/") + file))
        << file;
  }
  EXPECT_EQ(run.ReadFile("site/demo/sdl_user_input.txt"), replay);
  const std::string page = run.ReadFile("site/demo/index.html");
  EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
  EXPECT_NE(page.find("replay: \"sdl_user_input.txt\""), std::string::npos)
      << "the page does not fetch the replay file";

  // Without a replay file the page fetches none; exporting again replaces the
  // files of the earlier export.
  fs::remove(run.dir / "game/sdl_user_input.txt");
  exported = RerunGame(run, {.env = {{"TROUPE_WEB_BUILD", "engine"}},
                             .args = {"--web", "game", "-o", "site/demo"}});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(run.ReadFile("site/demo/index.html").find("sdl_user_input.txt"), std::string::npos);
}

// Installed, troupe finds the web build at the same place from itself as make
// install puts it: PREFIX/share/troupe/web beside PREFIX/bin/troupe.
TEST(WebExport, FindsTheWebBuildInstalledBesideTheBinary) {
  GameRun run = PrepareGame("core_minimal", {.copy_to = "game"});
  fs::create_directories(run.dir / "usr/bin");
  fs::copy_file(TROUPE_BINARY, run.dir / "usr/bin/troupe");
  WriteWebBuild(run.dir / "usr/share/troupe/web");
  GameRun exported = RerunGame(run, {.args = {"--web", "game", "-o", "site"}, .program = "usr/bin/troupe"});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(run.ReadFile("site/troupe.js"), run.ReadFile("usr/share/troupe/web/troupe.js"));
}

TEST(WebExport, WhatCannotBeExportedIsRefusedWithoutLeavingAFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no web build", {"--web", "game", "-o", "site"}, 1,
       "troupe: cannot find the engine's web build (troupe.js and troupe.wasm) in half-built: "
       "build it with make web\n"},
      {"no game", {"--web", "empty", "-o", "site"}, 2,
       "troupe: empty holds no game (no resources/ folder)\n"},
      {"a file where the folder should be", {"--web", "game", "-o", "game/resources/game.config"}, 2,
       "troupe: cannot write game/resources/game.config: Not a directory\n"},
  };
  for (const Case& c : cases) {
    GameRun run = PrepareGame("core_minimal", {.copy_to = "game"});
    WriteWebBuild(run.dir / "engine");
    Write(run.dir / "half-built/troupe.js", "");  // no troupe.wasm beside it
    fs::create_directories(run.dir / "empty");
    const std::string web_build = c.exit_code == 1 ? "half-built" : "engine";
    GameRun refused = RerunGame(run, {.env = {{"TROUPE_WEB_BUILD", web_build}}, .args = c.args});
    EXPECT_EQ(refused.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(refused.err, c.err) << c.what;
    EXPECT_EQ(refused.out, "") << c.what;
    EXPECT_FALSE(fs::exists(run.dir / "site")) << c.what;
  }
}
