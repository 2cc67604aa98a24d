#pragma once
// Standard-error companions of the red error lines that failing component
// functions print: the first time an error is seen, its Lua traceback; at exit,
// how often each error came back (a broken OnUpdate fails every frame).
#include <string>

struct lua_State;

// Prints an error of the actor named `actor_name` on standard output, in red:
// "<name> : <text>", with every backslash of the text turned into a slash (a
// path reads the same on every system).
void PrintActorError(const std::string& actor_name, const std::string& text);

// Message handler for lua_pcall: keeps the traceback of the error where
// NoteScriptError finds it and leaves the error value itself unchanged.
int KeepScriptErrorTraceback(lua_State* L);

// Counts one error reported on the actor named `actor_name` (the red line's
// "<name> : <text>"). The first time this line is seen, writes it, the lifecycle
// function that failed (may be null) and the traceback kept by
// KeepScriptErrorTraceback, if the failed call had that handler, to standard
// error. At most 64 distinct lines (by their first 1024 bytes) are told apart;
// the rest are counted together. Returns whether the line is to be printed on
// standard output too: always, unless quiet repeats are on and the line was seen
// before.
bool NoteScriptError(lua_State* L, const std::string& actor_name, const std::string& text,
                     const char* function_name);

// With `quiet` (TROUPE_QUIET_REPEATS=1), a repeated error's red line is printed
// the first time only; the exit report still counts every one.
void SetQuietRepeats(bool quiet);

// Registers the exit report of repeated errors; call once the state exists.
void InstallScriptErrorReport();
