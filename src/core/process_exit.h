#pragma once
#include <string>

// The one way out of the process. Releases the remaining actors (running their
// OnDestroy functions while every engine service still exists), flushes the
// output streams and exits with code 0. Re-entered from an OnDestroy that runs
// during the release, it exits at once.
[[noreturn]] void ExitProcess();

// Prints `message` to standard output exactly as given (no line break added)
// and leaves through ExitProcess.
[[noreturn]] void ExitWithMessage(const std::string& message);
