#pragma once
#include <string>

// A testing tool failed (a golden check found differences, a recording could
// not be written): a tool failure, not an outcome of the game.
constexpr int kExitToolFailed = 1;

// The one way out of the process. Releases the remaining actors (running their
// OnDestroy functions while every engine service still exists), runs the exit
// reports, flushes the output streams and exits with `code`: 0 for every way a
// game ends; only the command-line tools (a failed golden check, a misused
// option, a recording that failed) give others. Re-entered from an OnDestroy
// that runs during the release, it exits at once.
[[noreturn]] void ExitProcess(int code = 0);

// Prints `message` to standard output exactly as given (no line break added)
// and leaves through ExitProcess.
[[noreturn]] void ExitWithMessage(const std::string& message);

// As above, then writes `note` and a line break to standard error: a hint for
// the game maker that standard output must not carry.
[[noreturn]] void ExitWithMessage(const std::string& message, const std::string& note);

// From now on ExitWithMessage also writes its message to the file `path`
// (created then): a parent process that hides our standard output still learns
// why the run stopped.
void CopyExitMessageTo(const std::string& path);

// A tool that fails while the game runs (the recorder) makes the run end with
// `code` however the game ends: ExitProcess exits with the larger of the two.
void RaiseExitCode(int code);

// Installs what ExitProcess runs first: the scene layer's release of the actors
// (the application installs it at start-up, so this base layer needs no scene).
void SetExitRelease(void (*release)());

// Registers a summary that ExitProcess writes to standard error once, after the
// actors are released (their OnDestroy may still add to it). Higher layers
// install theirs at start-up; at most 8, later ones are ignored.
void AddExitReport(void (*report)());
