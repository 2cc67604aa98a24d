/*
 * Chooses where a run's game comes from before it starts: the archive fused to the running
 * executable first, then an archive file named in place of a game folder, then the one archive in
 * a current folder without resources/. FusedArchiveOf finds a fused archive from the trailer at
 * the end of the file. Open checks the chosen archive as a whole before putting it in use, and
 * ends the process on any problem. When none of these applies, the game folder is used as given.
 */
#include "app/game_source.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/process_exit.h"

namespace fs = std::filesystem;

namespace {
[[noreturn]] void Refuse(const std::string& message) {
  std::cerr << "troupe: " << message << std::endl;
  ExitProcess(kExitMisuse);
}

void Open(const ArchiveSpan& span, const std::string& what) {
  std::string problem = CheckGameArchive(span);
  // The archive is put in use only after the check passes; a problem from either step refuses it.
  if (problem.empty()) UseGameArchive(span, problem);
  if (!problem.empty()) Refuse("cannot run " + what + ": " + problem);
}

// The one .troupe file of the current folder, when it has no resources/.
std::optional<std::string> LoneArchiveHere() {
  std::error_code ec;
  // A folder with resources/ is a game folder, and it wins over any archive beside it.
  if (fs::exists(GameFolder::kResources, ec)) return std::nullopt;
  std::vector<std::string> archives;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_error;
    if (it->path().extension() == GameFolder::kArchiveExtension && it->is_regular_file(type_error)) {
      archives.push_back(it->path().filename().string());
    }
  }
  // With no archive, or with several, none is picked, so the choice is never a guess.
  if (archives.size() != 1) return std::nullopt;
  return archives.front();
}
}  // namespace

std::string RunningExecutable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::optional<ArchiveSpan> FusedArchiveOf(const std::string& executable) {
  std::ifstream file(executable, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  // A file shorter than the trailer cannot carry a game.
  if (size < static_cast<std::streamoff>(kFusedTrailerBytes)) return std::nullopt;
  unsigned char trailer[kFusedTrailerBytes];
  file.seekg(size - static_cast<std::streamoff>(kFusedTrailerBytes));
  if (!file.read(reinterpret_cast<char*>(trailer), sizeof(trailer))) return std::nullopt;
  if (std::memcmp(trailer + 8, kFusedGameMark, sizeof(kFusedGameMark)) != 0) return std::nullopt;
  uint64_t archive_size = 0;
  // Reads the 8 size bytes from the last one down, undoing the least-significant-first order
  // WriteFused writes.
  for (int i = 7; i >= 0; --i) archive_size = (archive_size << 8) | trailer[i];
  const uint64_t before_trailer = static_cast<uint64_t>(size) - kFusedTrailerBytes;
  // A size of zero, or one reaching past the start of the trailer, is no archive; otherwise the
  // archive ends right before the trailer.
  if (archive_size == 0 || archive_size > before_trailer) return std::nullopt;
  return ArchiveSpan{executable, before_trailer - archive_size, archive_size};
}

void OpenGameSource(CommandLine& command) {
  const std::string self = RunningExecutable();
  if (std::optional<ArchiveSpan> fused = FusedArchiveOf(self)) {
    // GAME_DIR, if any, is only where the run reads its replay and writes.
    Open(*fused, "the game inside " + self);
    return;
  }
  std::error_code ec;
  if (!command.game_dir.empty() && fs::is_regular_file(command.game_dir, ec)) {
    Open(ArchiveSpan{command.game_dir}, command.game_dir);
    command.game_dir.clear();  // the run stays in the current folder
    return;
  }
  if (command.game_dir.empty() && command.action == CommandLine::Action::Run) {
    if (std::optional<std::string> lone = LoneArchiveHere()) Open(ArchiveSpan{*lone}, *lone);
  }
}
