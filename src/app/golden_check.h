#pragma once
#include <filesystem>
#include <string>

#include <SDL2/SDL.h>

#include "app/command_line.h"

// `troupe --check [GAME_DIR] [--update [--frames LIST]]`: runs the game headless
// with its replay file, saving only the frames it needs, then compares them with
// the golden frames kept in GAME_DIR/golden/ (or, with --update, writes them
// there). Reports on standard output, problems on standard error; returns the
// exit code (0 all match or all written, kExitCheckFailed, kExitMisuse).
int RunGoldenCheck(const CommandLine& command);

// Writes `picture` as a PNG at `path` through a temporary file in the same
// folder, renamed over `path` only once every byte is on disk, so a failure (a
// full disk) leaves the previous file whole. A `path` that exists but is not a
// regular file (a FIFO, a device) is refused; a link is followed. On failure
// returns false with the reason in `problem`.
bool WriteGoldenFrame(const SDL_Surface* picture, const std::filesystem::path& path,
                      std::string& problem);
