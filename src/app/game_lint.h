#pragma once
#include <string>

// `troupe --lint [GAME_DIR]`: checks a game folder without running it. Reads
// every configuration, scene and template, loads every component type in a Lua
// state of its own, and prints one line per problem on standard output (the
// file, the actor and component, and a "did you mean"), then a summary. Enters
// the game folder. Returns the exit code: 0 clean, kExitCheckFailed with
// problems, kExitMisuse when the folder holds no game.
int LintGame(const std::string& game_dir);
