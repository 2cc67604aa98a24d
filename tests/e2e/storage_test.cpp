// Saves through the real binary: the folder rules, values between runs, and a
// file that is not a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {
// Builds run options that differ from the defaults only in the STEP environment variable; each
// test picks its own step.
GameRunOptions Step(const std::string& step) {
  GameRunOptions options;
  options.env["STEP"] = step;
  return options;
}
}  // namespace

TEST(Storage, ValuesLastBetweenRunsInTheHarnessSaveFolder) {
  GameRun saved = RunGame("storage_saves", Step("save"));
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(saved.out, "progress settings\n");
  // Sorted keys, integers as integers, a sequence as an array.
  EXPECT_EQ(saved.ReadFile("saves/progress.json"),
            R"({"list":[1,2],"name":"x","ratio":0.25,"score":10})");
  EXPECT_EQ(saved.ReadFile("saves/settings.json"), "false");
  // Masking with perms::all drops the file type and special bits, so only the owner read and write
  // bits may be left.
  EXPECT_EQ((fs::status(saved.dir / "saves/progress.json").permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);

  // RerunGame starts from the saving run, and the expected output repeats the saved values, so the
  // load step reads what the save step wrote.
  GameRun loaded = RerunGame(saved, Step("load"));
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  // 10 must come back with an integer type after the JSON round trip, and the list must come back
  // with length 2.
  EXPECT_EQ(loaded.out, "10 integer x 2 0.25\nfalse nil\n");
  EXPECT_EQ(loaded.err, "");
}

TEST(Storage, AFileThatIsNotASaveIsMovedAsideWithOneWarning) {
  GameRunOptions options = Step("corrupt");
  options.files["saves/progress.json"] = "{\"score\": 10,";  // cut short
  GameRun run = RunGame("storage_saves", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Reading the broken save gives nil, and the step then writes 1 into a fresh progress.json.
  EXPECT_EQ(run.out, "nil\nnil\n1\n");
  EXPECT_EQ(run.err,
            "warning: save 'progress' in saves is not valid JSON; moved aside as progress.corrupt\n");
  // The broken file is kept byte for byte under the .corrupt name.
  EXPECT_EQ(run.ReadFile("saves/progress.corrupt"), "{\"score\": 10,");
  EXPECT_EQ(run.ReadFile("saves/progress.json"), "1");
}

TEST(Storage, AFailedWriteIsAnErrorThatSaysWhy) {
  GameRunOptions options = Step("fail");
  options.files["blocker"] = "a file where the save folder's parent should be";
  // The path is relative to the run folder, and its parent blocker is a plain file, so the save
  // folder cannot be created.
  options.env["TROUPE_SAVE_DIR"] = "blocker/saves";
  GameRun run = RunGame("storage_saves", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The message carries the absolute save folder, built from run.dir, and the system's error text,
  // while the run still exits 0.
  EXPECT_EQ(run.out, "cannot write save 'progress' in " + (run.dir / "blocker/saves").string() +
                         ": cannot create the save folder: Not a directory\n");
}

// TROUPE_SAVE_DIR names the folder from where troupe started; outside harness
// mode the default is XDG_DATA_HOME/troupe/GAME_ID, GAME_ID from the title.
TEST(Storage, TheFolderFollowsTheVariablesAndTheGameId) {
  // env is the run's whole environment map, harness sets autograder mode, a non-empty game_config
  // replaces resources/game.config, and save_file is where settings.json must appear.
  struct Case {
    std::map<std::string, std::string> env;
    bool harness;
    std::string game_config;
    std::string save_file;  // relative to the run folder
  };
  // With no game.config the folder is named Save_Test, and a config with game_id save-test uses
  // that id instead; the HOME case gets its path through HOME.
  const std::vector<Case> cases = {
      {{{"TROUPE_SAVE_DIR", "mine"}}, true, "", "mine/settings.json"},
      {{{"XDG_DATA_HOME", "@/data"}}, false, "", "data/troupe/Save_Test/settings.json"},
      {{{"XDG_DATA_HOME", "@/data"}}, false,
       R"({"game_title": "Save Test", "game_id": "save-test", "initial_scene": "main"})",
       "data/troupe/save-test/settings.json"},
      {{{"HOME", "@/home"}}, false, "", "home/.local/share/troupe/Save_Test/settings.json"},
  };
  for (const Case& c : cases) {
    GameRunOptions options = Step("save");
    options.autograder = c.harness;
    options.copy_to = "game";
    options.args = {"game"};
    if (!c.game_config.empty()) options.files["resources/game.config"] = c.game_config;
    GameRun prepared = PrepareGame("storage_saves", options);
    const std::string run_dir = prepared.dir.string();
    // Assigning the case's env replaces the whole map, so STEP must be set again after it.
    options.env = c.env;
    options.env["STEP"] = "save";
    options.env["SDL_AUDIODRIVER"] = "dummy";
    // Unless a case sets XDG_DATA_HOME it is set empty, so the HOME case reaches its fallback
    // path.
    if (!options.env.count("XDG_DATA_HOME")) options.env["XDG_DATA_HOME"] = "";
    for (auto& [name, value] : options.env) {
      // A leading @ is replaced by the run folder, so "@/data" becomes run_dir + "/data".
      if (value.rfind("@", 0) == 0) value = run_dir + value.substr(1);
    }
    GameRun run = RerunGame(prepared, options);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "progress settings\n") << c.save_file;
    EXPECT_EQ(run.ReadFile(c.save_file), "false") << c.save_file;
  }
}

TEST(Storage, AGameIdOutsideTheNameAlphabetIsRefused) {
  GameRunOptions options = Step("save");
  options.files["resources/game.config"] = R"({"game_id": "../x", "initial_scene": "main"})";
  GameRun run = RunGame("storage_saves", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // "../x" holds characters outside letters, digits, - and _, so it is refused on standard output
  // with exit code 0.
  EXPECT_EQ(run.out, "error: game_id in resources/game.config must be 1 to 64 letters, digits, - or _\n");
}
