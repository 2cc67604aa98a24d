#pragma once
#include <string>

// The one way out of the process. Releases the remaining actors (running their
// OnDestroy functions while every engine service still exists), flushes the
// output streams and exits with `code`: 0 for every way a game ends; only the
// command-line tools (a failed golden check, a misused option) give others.
// Re-entered from an OnDestroy that runs during the release, it exits at once.
[[noreturn]] void ExitProcess(int code = 0);

// Prints `message` to standard output exactly as given (no line break added)
// and leaves through ExitProcess.
[[noreturn]] void ExitWithMessage(const std::string& message);
