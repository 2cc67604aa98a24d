#pragma once
// Where the game of a run comes from: a game folder, a game archive
// (FILE.troupe), or the archive fused to the running executable.
#include <optional>
#include <string>

#include "app/command_line.h"
#include "base/game_archive.h"

// A fused executable ends with its game archive, then the archive's size in
// 8 bytes (little-endian), then these 16 bytes.
inline constexpr char kFusedGameMark[16] = {'T', 'R', 'O', 'U', 'P', 'E', '-', 'F',
                                            'U', 'S', 'E', 'D', '-', 'v', '1', '\n'};
inline constexpr size_t kFusedTrailerBytes = 8 + sizeof(kFusedGameMark);

// The archive fused to `executable`, or nothing when it carries none.
std::optional<ArchiveSpan> FusedArchiveOf(const std::string& executable);

// The running executable's own file.
std::string RunningExecutable();

// For a run or a check: serves the game from an archive when there is one to
// play (the executable's own, a FILE named instead of a game folder, or the one
// .troupe file of a current folder without resources/), after checking it as
// a whole; a named FILE is then no folder to enter. A refused archive ends the
// process with exit code 2 and one line on standard error.
void OpenGameSource(CommandLine& command);
