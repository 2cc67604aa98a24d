/*
 * Turns a game folder's resources/ into one zip archive, or into a copy of the running engine with
 * that archive appended. CollectGame checks the folder, and CollectFiles walks resources/,
 * refusing links to folders, files that are not regular, bad names and oversize content, then
 * sorts the entries by name. WriteArchive writes those entries with a fixed time, compression and
 * attributes, so the same folder gives the same bytes. PackGame and WriteGameArchive stop there.
 * FuseGame writes the archive to a scratch file, has WriteFused join engine, archive and trailer
 * under a .part name and rename it over the output, then removes the scratch archive whatever the
 * outcome.
 */
#include "app/game_pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include <zip.h>

#include "app/command_line.h"
#include "app/game_source.h"
#include "base/game_archive.h"
#include "base/game_folder.h"

namespace fs = std::filesystem;

namespace {
// One file to pack: CollectFiles fills and sorts these by name, and WriteArchive adds each under
// its name, reading the bytes from its path.
struct PackedFile {
  std::string name;  // in the archive: resources/ and the path below it
  fs::path path;     // on disk
};

// The earliest time a zip can hold, in the local time zone libzip converts
// from, so that every machine writes the same date and time fields.
time_t FixedEntryTime() {
  // Zero-initialised, so the month, hour, minute and second are all zero; tm_year counts from 1900
  // and tm_mon from zero, so only the year and the day need setting.
  std::tm earliest{};
  earliest.tm_year = 80;  // 1980
  earliest.tm_mday = 1;
  earliest.tm_isdst = -1;  // whatever the zone's rule says for that day (Auckland: summer time)
  return std::mktime(&earliest);
}

// Prints the problem with the program's prefix and returns the misuse exit code, so callers can
// return its result directly.
int Refuse(const std::string& message) {
  std::cerr << "troupe: " << message << std::endl;
  return kExitMisuse;
}

// Every file under resources/, in byte order of its archive name. Files that
// are links are packed as what they point to, as the game reads them; links
// to folders and anything not a regular file are refused.
bool CollectFiles(const fs::path& game, std::vector<PackedFile>& files, std::string& problem) {
  // One error code serves the walk and each query on an entry; the loop condition stops the walk
  // once it holds an error, and the check after the loop reports it.
  std::error_code ec;
  // Running sum of the sizes so far, checked after each file, so the walk stops at the first file
  // that crosses the total limit.
  uint64_t total = 0;
  fs::recursive_directory_iterator walk(game / GameFolder::kResources, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::directory_entry& entry = *walk;
    // The name inside the archive is the path relative to the game folder, with '/' separators, so
    // it starts with resources/. For example, game/resources/img/a.png gives resources/img/a.png.
    const std::string name = fs::relative(entry.path(), game, ec).generic_string();
    // is_directory follows links, so together these catch a link to a folder before the plain
    // folder test below would skip it and leave its contents out.
    if (entry.is_symlink(ec) && entry.is_directory(ec)) {
      problem = "cannot pack " + entry.path().string() + ": a link to a folder";
      return false;
    }
    // The iterator descends into real folders by itself; only the files inside them are packed.
    if (entry.is_directory(ec)) continue;
    // is_regular_file also follows links, so a link to a file passes and is packed as the file it
    // names.
    if (!entry.is_regular_file(ec)) {
      problem = "cannot pack " + entry.path().string() + ": not a regular file";
      return false;
    }
    std::string name_problem;
    if (!IsValidArchiveName(name, name_problem)) {
      problem = "cannot pack " + entry.path().string() + ": " + name_problem;
      return false;
    }
    const uint64_t size = entry.file_size(ec);
    total += size;
    // Both limits are checked for each file; the message gives them in MB through >> 20, so 1 <<
    // 26 bytes prints as 64.
    if (size > kMaxArchiveEntryBytes || total > kMaxArchiveTotalBytes) {
      problem = "cannot pack " + entry.path().string() + ": a game archive holds at most " +
                std::to_string(kMaxArchiveEntryBytes >> 20) + " MB a file and " +
                std::to_string(kMaxArchiveTotalBytes >> 20) + " MB in all";
      return false;
    }
    files.push_back({name, entry.path()});
  }
  if (ec) {
    problem = "cannot read " + (game / GameFolder::kResources).string() + ": " + ec.message();
    return false;
  }
  // The limit on the number of files is checked once, after the walk, so a folder with too many
  // files is refused only after it has been read in full.
  if (files.size() > kMaxArchiveEntries) {
    problem = "a game archive holds at most " + std::to_string(kMaxArchiveEntries) + " files";
    return false;
  }
  // std::string compares bytes, which fixes the order whatever order the folder listing came in;
  // resources/B.png sorts before resources/a.png.
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
  return true;
}

// Returns an empty string on success, or else libzip's message; the callers add the output path in
// front of it.
std::string WriteArchive(const std::vector<PackedFile>& files, const std::string& output) {
  int error_code = 0;
  // libzip writes to a temporary file beside `output` and renames it at the
  // end: a failed pack leaves no half archive.
  zip_t* archive = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
  // With no archive handle to ask, the numeric code is turned into text through a short-lived
  // zip_error_t.
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, error_code);
    std::string problem = zip_error_strerror(&error);
    zip_error_fini(&error);
    return problem;
  }
  // Computed once, so every entry carries the same timestamp.
  const time_t entry_time = FixedEntryTime();
  for (const PackedFile& file : files) {
    // Offset 0 and length -1 take the whole file; libzip reads the bytes when the archive is
    // closed.
    zip_source_t* source = zip_source_file(archive, file.path.c_str(), 0, -1);
    zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes the source only when it succeeds, so a rejected source is freed here;
      // zip_discard then drops the archive without writing it.
      if (source != nullptr) zip_source_free(source);
      std::string problem = file.path.string() + ": " + zip_strerror(archive);
      zip_discard(archive);
      return problem;
    }
    // Deflate at level 9, the fixed time and a Unix regular-file mode 0644 in the upper 16 bits of
    // the external attributes make each entry's metadata independent of the packing machine.
    zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(archive, index, entry_time, 0);
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
  }
  // The reading and compressing of every file happens in zip_close; if it fails, zip_discard frees
  // the handle.
  if (zip_close(archive) != 0) {
    std::string problem = zip_strerror(archive);
    zip_discard(archive);
    return problem;
  }
  return "";
}

// The game folder's files, or exit code 2 with the reason on standard error.
bool CollectGame(const std::string& game_dir, std::vector<PackedFile>& files, int& exit_code) {
  // An empty GAME_DIR means the current folder.
  const fs::path game = game_dir.empty() ? fs::path(".") : fs::path(game_dir);
  std::error_code ec;
  if (!fs::is_directory(game / GameFolder::kResources, ec)) {
    exit_code = Refuse(game.string() + " holds no game (no " + GameFolder::kResources + " folder)");
    return false;
  }
  std::string problem;
  if (!CollectFiles(game, files, problem)) {
    exit_code = Refuse(problem);
    return false;
  }
  return true;
}

// Copies `length` bytes of `from` (from its start) to `to`.
bool CopyBytes(std::ifstream& from, std::ofstream& to, uint64_t length) {
  // A 64 KiB buffer; each pass moves at most that much, so 150000 bytes go as 65536, 65536, then
  // 18928.
  std::vector<char> chunk(1 << 16);
  while (length > 0) {
    const std::streamsize wanted = static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), length));
    // A source shorter than `length` fails the read and with it the whole copy.
    if (!from.read(chunk.data(), wanted) || !to.write(chunk.data(), wanted)) return false;
    length -= static_cast<uint64_t>(wanted);
  }
  return true;
}

// The engine part of the running executable (without a game fused to it),
// then the archive at `archive_path`, then the trailer that finds it.
std::string WriteFused(const std::string& archive_path, const std::string& output) {
  // Empty when /proc/self/exe cannot be read; file_size then sets ec and the function returns
  // early.
  const std::string self = RunningExecutable();
  std::error_code ec;
  const uint64_t self_size = fs::file_size(self, ec);
  if (ec) return "cannot read the engine " + self + ": " + ec.message();
  // When this engine is itself fused, only the bytes before its own archive are copied, so games
  // do not pile up one after another.
  const std::optional<ArchiveSpan> own_game = FusedArchiveOf(self);
  const uint64_t engine_size = own_game ? own_game->offset : self_size;
  const uint64_t archive_size = fs::file_size(archive_path, ec);
  if (ec) return ec.message();

  // The result is built under a .part name and renamed at the end, so `output` never holds a
  // half-written executable.
  const std::string temp = output + ".part";
  {
    std::ifstream engine(self, std::ios::binary);
    std::ifstream archive(archive_path, std::ios::binary);
    std::ofstream fused(temp, std::ios::binary | std::ios::trunc);
    unsigned char size_bytes[8];
    // The archive size as 8 bytes, least significant first, as FusedArchiveOf reads it back;
    // 0x0102 gives 02 01 00 00 00 00 00 00.
    for (int i = 0; i < 8; ++i) size_bytes[i] = static_cast<unsigned char>(archive_size >> (8 * i));
    // Written in the order FusedArchiveOf expects: engine, archive, size, then the mark as the
    // file's last bytes.
    const bool written = engine && archive && fused && CopyBytes(engine, fused, engine_size) &&
                         CopyBytes(archive, fused, archive_size) &&
                         fused.write(reinterpret_cast<const char*>(size_bytes), 8) &&
                         fused.write(kFusedGameMark, sizeof(kFusedGameMark)) && fused.flush();
    if (!written) {
      fs::remove(temp, ec);
      return std::strerror(errno);
    }
  }
  // Mode 0755, so the output can be started directly.
  fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, ec);
  // The rename replaces any existing output in one step; on failure the .part file is removed.
  fs::rename(temp, output, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return ec.message();
  }
  return "";
}
}  // namespace

// Writes the archive without printing; `file_count` is set only when the archive was written.
int WriteGameArchive(const std::string& game_dir, const std::string& output, size_t& file_count) {
  std::vector<PackedFile> files;
  int exit_code = 0;
  if (!CollectGame(game_dir, files, exit_code)) return exit_code;
  const std::string problem = WriteArchive(files, output);
  if (!problem.empty()) return Refuse("cannot write " + output + ": " + problem);
  file_count = files.size();
  return 0;
}

int PackGame(const std::string& game_dir, std::string output) {
  if (output.empty()) {
    std::error_code ec;
    // The default name comes from the folder itself. A trailing slash leaves an empty filename,
    // hence the parent_path fallback: "mygame/" gives "mygame.troupe".
    const fs::path absolute = fs::absolute(game_dir, ec).lexically_normal();
    std::string name = (absolute.has_filename() ? absolute : absolute.parent_path()).filename().string();
    // The root folder has no name to take.
    if (name.empty()) name = "game";
    output = name + GameFolder::kArchiveExtension;
  }
  size_t file_count = 0;
  const int exit_code = WriteGameArchive(game_dir, output, file_count);
  if (exit_code == 0) std::cout << "packed " << file_count << " files into " << output << std::endl;
  return exit_code;
}

int FuseGame(const std::string& game_dir, const std::string& output) {
  std::vector<PackedFile> files;
  int exit_code = 0;
  if (!CollectGame(game_dir, files, exit_code)) return exit_code;
  // A scratch archive beside the output, removed below whether fusing worked or not.
  const std::string archive_path = output + ".troupe.part";
  std::string problem = WriteArchive(files, archive_path);
  // The engine is joined to the archive only once the archive was written.
  if (problem.empty()) problem = WriteFused(archive_path, output);
  std::error_code ec;
  fs::remove(archive_path, ec);
  if (!problem.empty()) return Refuse("cannot write " + output + ": " + problem);
  std::cout << "fused " << files.size() << " files into " << output << std::endl;
  return 0;
}
