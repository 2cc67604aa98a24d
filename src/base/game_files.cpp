#include "base/game_files.h"

#include <string_view>

#include "base/game_files_backend.h"
#include "base/regular_file.h"

namespace {
// A path names something in the game only when it stays inside it: relative,
// with no part "." or "..", and no ':' or '\' (which other systems read as
// drive or folder marks). Each source then refuses what leaves it its own way;
// this keeps the answers of both sources the same.
bool StaysInGame(std::string_view path) {
  if (!path.empty() && path.front() == '/') return false;
  if (path.find_first_of(":\\") != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

GameFileStatus StatusOf(const std::string& path) {
  if (!StaysInGame(path)) return {};
  // resources/, as a path with a trailing slash does, names only a folder.
  if (!path.empty() && path.back() == '/') {
    GameFileStatus status = GameFileStatusOf(path.substr(0, path.size() - 1));
    return status.kind == GameFileKind::kFolder ? status : GameFileStatus{};
  }
  return GameFileStatusOf(path);
}
}  // namespace

GameFileKind GameFileKindOf(const std::string& path) { return StatusOf(path).kind; }

std::vector<std::string> ListGameFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (GameFileKindOf(folder) == GameFileKind::kFolder) ListGameFolderEntries(folder, names);
  return names;
}

FILE* OpenGameFile(const std::string& path) {
  const GameFileStatus status = StatusOf(path);
  if (status.kind != GameFileKind::kRegularFile || status.size > kMaxGameFileBytes) return nullptr;
  return OpenFoundGameFile(path, status.size);
}

SDL_RWops* OpenGameFileRW(const std::string& path) { return ReadOpsOwning(OpenGameFile(path)); }

bool ReadGameFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  FILE* file = OpenGameFile(path);
  if (file == nullptr) return false;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}
