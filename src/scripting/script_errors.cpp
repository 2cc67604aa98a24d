#include "scripting/script_errors.h"

#include <iostream>
#include <string_view>
#include <vector>

#include "base/process_exit.h"
#include "scripting/lua_binding.h"

namespace {
constexpr size_t kMaxDistinctErrors = 64;
// Lines are told apart by this many bytes at most, so 64 kept lines stay small.
constexpr size_t kComparedLineBytes = 1024;

// Address used as the registry key of the last kept traceback.
const char kTracebackSlot = 0;

struct SeenError {
  std::string line;  // "<actor> : <text>"
  long long count = 0;
};
// What the exit report tells: each distinct error line and how often it came.
struct ErrorTally {
  bool quiet_repeats = false;
  std::vector<SeenError> seen;
  long long untracked = 0;  // errors past the kMaxDistinctErrors distinct lines
};
ErrorTally error_tally;

// Takes the kept traceback off the registry: a later error without the
// handler must not show this one's.
std::string TakeTraceback(lua_State* L) {
  std::string traceback;
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kTracebackSlot) == LUA_TSTRING) {  // stack: traceback
    traceback = lua_tostring(L, -1);
  }
  lua_pop(L, 1);
  lua_pushnil(L);                                        // stack: nil
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kTracebackSlot);    // stack: (as before)
  return traceback;
}

void ReportRepeats() {
  for (const SeenError& error : error_tally.seen) {
    if (error.count > 1) {
      std::cerr << "note: this script error happened " << error.count << " times: " << error.line
                << "\n";
    }
  }
  if (error_tally.untracked > 0) {
    std::cerr << "note: " << error_tally.untracked << " more script errors of "
              << "other kinds were not counted one by one\n";
  }
  std::cerr << std::flush;
}
}  // namespace

void PrintActorError(const std::string& actor_name, const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  std::cout << "\033[31m" << actor_name << " : " << shown << "\033[0m" << std::endl;
}

int KeepScriptErrorTraceback(lua_State* L) {
  luaL_traceback(L, L, nullptr, 1);  // stack: error, traceback
  // The last level is the engine's own calling function; it tells the game maker nothing.
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  const std::string_view engine_level = "\n\t[C]: in ?";
  if (std::string_view(text, length).ends_with(engine_level)) {
    lua_pushlstring(L, text, length - engine_level.size());  // stack: error, traceback, trimmed
    lua_remove(L, -2);                                       // stack: error, trimmed
  }
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kTracebackSlot);  // stack: error
  return 1;
}

bool NoteScriptError(lua_State* L, const std::string& actor_name, const std::string& text,
                     const char* function_name) {
  std::string traceback = TakeTraceback(L);
  std::string line = actor_name + " : " + text;
  if (line.size() > kComparedLineBytes) line.resize(kComparedLineBytes);
  for (SeenError& error : error_tally.seen) {
    if (error.line == line) {
      ++error.count;
      return !error_tally.quiet_repeats;
    }
  }
  // Past the distinct lines kept, repeats cannot be told apart: each one is printed.
  if (error_tally.seen.size() == kMaxDistinctErrors) {
    ++error_tally.untracked;
    return true;
  }
  error_tally.seen.push_back(SeenError{line, 1});
  std::cerr << "script error: " << line;
  if (function_name != nullptr) std::cerr << " (in " << function_name << ")";
  std::cerr << "\n";
  // A traceback with no level left says nothing (the engine called a non-function).
  if (traceback.find('\n') != std::string::npos) std::cerr << traceback << "\n";
  std::cerr << std::flush;
  return true;
}

void SetQuietRepeats(bool quiet) { error_tally.quiet_repeats = quiet; }

void InstallScriptErrorReport() { AddExitReport(&ReportRepeats); }
