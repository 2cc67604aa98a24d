#pragma once
// What each build's file layer provides beneath game_files.h: the native build
// reads through PhysicsFS (game_files_physfs.cpp), the web build through
// libzip and plain reads (game_files_web.cpp). game_files.cpp holds what both
// share, so the bounds and rules of game_files.h are kept in one place.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/game_files.h"

struct GameFileStatus {
  GameFileKind kind = GameFileKind::kNone;
  uint64_t size = 0;  // of a regular file
};

// What `path` is in the game. It has no trailing '/' and no part that leaves
// the game: game_files.cpp has refused those.
GameFileStatus GameFileStatusOf(const std::string& path);

// Appends the names in `folder`, known to be a folder of the game.
void ListGameFolderEntries(const std::string& folder, std::vector<std::string>& names);

// Opens `path`, known to be a regular file of `size` bytes within the bound.
FILE* OpenFoundGameFile(const std::string& path, uint64_t size);
