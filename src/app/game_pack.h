#pragma once
// troupe --pack and troupe --fuse: a game folder as one archive, or as one
// executable that carries its archive.
#include <string>

// Writes GAME_DIR's resources/ as a game archive at `output` (default: the
// folder's name + ".troupe" in the current folder). The same folder always
// gives the same bytes: entries in byte order of their names, fixed times and
// attributes. Returns the exit code; problems go to standard error.
int PackGame(const std::string& game_dir, std::string output);
