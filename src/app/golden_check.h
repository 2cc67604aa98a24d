#pragma once
#include "app/command_line.h"

// `troupe --check [GAME_DIR] [--update [--frames LIST]]`: runs the game headless
// with its replay file, saving only the frames it needs, then compares them with
// the golden frames kept in GAME_DIR/golden/ (or, with --update, writes them
// there). Reports on standard output, problems on standard error; returns the
// exit code (0 all match or all written, kExitCheckFailed, kExitMisuse).
int RunGoldenCheck(const CommandLine& command);
