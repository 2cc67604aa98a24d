#pragma once
// What the user asked for on the command line and through the environment.
// Reading only: main acts on it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/process_exit.h"

// Exit codes of the command-line tools; every run of a game itself ends with 0.
constexpr int kExitCheckFailed = kExitToolFailed;  // --check found frames that differ or are missing
constexpr int kExitMisuse = 2;       // a bad option, argument or variable; nothing ran

// The seed math.random starts from in harness mode, while recording and while
// replaying, unless TROUPE_SEED names another.
constexpr int64_t kDefaultRandomSeed = 0;

struct CommandLine {
  enum class Action { Run, Check, Pack, Fuse, Web, Lint, Help, Version, Misuse };
  Action action = Action::Run;
  std::string game_dir;          // empty: the current folder
  std::string record_path;       // --record FILE, else TROUPE_RECORD; empty: no recording
  std::string output;            // --pack/--fuse -o FILE, --web -o FOLDER
  bool update = false;           // --check --update: write the golden frames
  std::vector<int32_t> frames;   // --frames, ascending, without repeats
  std::optional<int64_t> seed;   // TROUPE_SEED
  bool harness = false;          // AUTOGRADER set, to anything: harness mode
  std::string save_dir;          // TROUPE_SAVE_DIR; empty: the default save folder
  std::string web_build;         // TROUPE_WEB_BUILD, for --web; empty: where make install or make web put it
  bool no_reload = false;        // --no-reload
  bool reload_in_harness = false;  // TROUPE_RELOAD=1: hot reload in harness mode too
  bool debug = false;            // --debug, else TROUPE_DEBUG=1: the debug overlay from the start
  bool quiet_repeats = false;    // TROUPE_QUIET_REPEATS=1: a repeated script error printed once
  std::string problem;           // Misuse: one line saying what is wrong
};

// Reads the arguments after the program name. --help and --version win over
// everything after them; anything malformed gives Action::Misuse.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// For --web, adds TROUPE_WEB_BUILD. For a run or a check, adds AUTOGRADER, TROUPE_RECORD (when --record is
// absent), TROUPE_SEED, TROUPE_SAVE_DIR and TROUPE_QUIET_REPEATS: the one
// reading of these variables.
// A TROUPE_SEED that is not a whole number turns the action into Misuse.
void ReadEnvironment(CommandLine& command);

// The seed math.random gets, if any: TROUPE_SEED, else the default seed for a
// harness run, a recording or a run that replays recorded input (so that the
// replay draws the same numbers as the recording did), else none (Lua seeds
// itself differently every run).
std::optional<int64_t> ChooseRandomSeed(const CommandLine& command, bool harness,
                                        bool replaying);

// Whether a run reloads the files changed under resources/ while it runs: in
// normal mode unless --no-reload, in harness mode only with TROUPE_RELOAD=1.
bool WantsHotReload(const CommandLine& command);

// The text of --help, ending in a line break.
const std::string& UsageText();
// "troupe " + the version + a line break.
std::string VersionText();
