#pragma once
// The one way the engine reads its game's files, from the game folder (the
// current folder) or from a game archive alike (through PhysicsFS natively, and
// libzip in the web build). Paths are relative to the game's root
// (resources/game.config), with '/' between parts; a path with a leading '/',
// a part "." or "..", a ':' or a '\' names nothing, so no read leaves the game. Only regular files of at most kMaxGameFileBytes are read (in a
// folder, symbolic links are followed as before).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL2/SDL_rwops.h>

#include "base/game_archive.h"

// The largest file the engine reads from a game, in a folder as in an archive.
constexpr uint64_t kMaxGameFileBytes = kMaxArchiveEntryBytes;

// Serves the game from the archive at `span` from now on, instead of the
// current folder. The archive must have passed CheckGameArchive. False, with
// `problem` set, when it cannot be opened.
bool UseGameArchive(const ArchiveSpan& span, std::string& problem);

// True once UseGameArchive has succeeded.
bool GameRunsFromArchive();

enum class GameFileKind { kNone, kRegularFile, kFolder, kOther };

// What `path` is in the game (links followed); kNone for a path that does not
// exist or that would leave the game.
GameFileKind GameFileKindOf(const std::string& path);

inline bool GameFileExists(const std::string& path) {
  return GameFileKindOf(path) != GameFileKind::kNone;
}

// The names in the game folder `folder`, in the order its source lists them;
// empty when it is not a folder.
std::vector<std::string> ListGameFolder(const std::string& folder);

// Opens a game file for binary reading, or returns null when it is not a
// regular file, is larger than the bound, or cannot be opened. The stream
// cannot be written; fclose releases it.
FILE* OpenGameFile(const std::string& path);

// The same, as SDL read operations that close the file when freed.
SDL_RWops* OpenGameFileRW(const std::string& path);

// Reads a whole game file; false when OpenGameFile would give null or a read fails.
bool ReadGameFile(const std::string& path, std::string& bytes);
