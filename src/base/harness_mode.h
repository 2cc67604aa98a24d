#pragma once
#include <cstdlib>

// Harness mode (AUTOGRADER set to anything): frames are saved instead of shown,
// the window sits at the origin without vsync, and audio calls are only logged.
// Read where each subsystem starts, so a test process may change the variable
// between runs.
inline bool HarnessModeRequested() { return std::getenv("AUTOGRADER") != nullptr; }
