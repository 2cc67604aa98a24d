#pragma once
// Resource files are read only when they are regular files (symbolic links are
// followed). A FIFO would block start-up forever and a device such as /dev/zero
// never ends, so anything else counts as unreadable.
#include <cstdio>
#include <string>

#include <SDL2/SDL_rwops.h>

// True when `path` names a regular file after following symbolic links.
bool IsRegularFile(const std::string& path);

// Opens `path` for binary reading, or returns null when it is not a regular
// file or cannot be opened. Opening never blocks, even on a FIFO.
FILE* OpenRegularFile(const std::string& path);

// The same, as SDL read operations that close the file when freed.
SDL_RWops* OpenRegularFileRW(const std::string& path);

// `file` (null allowed) as SDL read operations that close it when freed; null,
// with `file` closed, when there is none.
SDL_RWops* ReadOpsOwning(FILE* file);

// The one warning, on standard error, for an optional resource that is skipped
// because it cannot be opened as a regular file.
void WarnSkippedFile(const std::string& path);
