#pragma once
// troupe --pack and troupe --fuse: a game folder as one archive, or as one
// executable that carries its archive (found again by app/game_source).
#include <cstddef>
#include <string>

// Writes GAME_DIR's resources/ as a game archive at `output` (default: the
// folder's name + ".troupe" in the current folder). The same folder always
// gives the same bytes: entries in byte order of their names, fixed times and
// attributes. Returns the exit code; problems go to standard error.
int PackGame(const std::string& game_dir, std::string output);

// The archive PackGame writes, written to `output` without a word on standard
// output; `file_count` gets the number of files packed. Returns the exit code.
int WriteGameArchive(const std::string& game_dir, const std::string& output, size_t& file_count);

// Writes a copy of the running engine (without any game fused to it) with
// GAME_DIR's archive appended to `output`, executable: started, it plays that
// game. Returns the exit code.
int FuseGame(const std::string& game_dir, const std::string& output);
