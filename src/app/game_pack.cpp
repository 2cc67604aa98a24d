#include "app/game_pack.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include <zip.h>

#include "app/command_line.h"
#include "base/game_archive.h"
#include "base/game_folder.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kArchiveExtension = ".troupe";

struct PackedFile {
  std::string name;  // in the archive: resources/ and the path below it
  fs::path path;     // on disk
};

// The earliest time a zip can hold, in the local time zone libzip converts
// from, so that every machine writes the same date and time fields.
time_t FixedEntryTime() {
  std::tm earliest{};
  earliest.tm_year = 80;  // 1980
  earliest.tm_mday = 1;
  earliest.tm_isdst = -1;  // whatever the zone's rule says for that day (Auckland: summer time)
  return std::mktime(&earliest);
}

int Refuse(const std::string& message) {
  std::cerr << "troupe: " << message << std::endl;
  return kExitMisuse;
}

// Every file under resources/, in byte order of its archive name. Files that
// are links are packed as what they point to, as the game reads them; links
// to folders and anything not a regular file are refused.
bool CollectFiles(const fs::path& game, std::vector<PackedFile>& files, std::string& problem) {
  std::error_code ec;
  uint64_t total = 0;
  fs::recursive_directory_iterator walk(game / GameFolder::kResources, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::directory_entry& entry = *walk;
    const std::string name = fs::relative(entry.path(), game, ec).generic_string();
    if (entry.is_symlink(ec) && entry.is_directory(ec)) {
      problem = "cannot pack " + entry.path().string() + ": a link to a folder";
      return false;
    }
    if (entry.is_directory(ec)) continue;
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
  if (files.size() > kMaxArchiveEntries) {
    problem = "a game archive holds at most " + std::to_string(kMaxArchiveEntries) + " files";
    return false;
  }
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
  return true;
}

std::string WriteArchive(const std::vector<PackedFile>& files, const std::string& output) {
  int error_code = 0;
  // libzip writes to a temporary file beside `output` and renames it at the
  // end: a failed pack leaves no half archive.
  zip_t* archive = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, error_code);
    std::string problem = zip_error_strerror(&error);
    zip_error_fini(&error);
    return problem;
  }
  const time_t entry_time = FixedEntryTime();
  for (const PackedFile& file : files) {
    zip_source_t* source = zip_source_file(archive, file.path.c_str(), 0, -1);
    zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      std::string problem = file.path.string() + ": " + zip_strerror(archive);
      zip_discard(archive);
      return problem;
    }
    zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9);
    zip_file_set_mtime(archive, index, entry_time, 0);
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
  }
  if (zip_close(archive) != 0) {
    std::string problem = zip_strerror(archive);
    zip_discard(archive);
    return problem;
  }
  return "";
}
}  // namespace

int PackGame(const std::string& game_dir, std::string output) {
  const fs::path game = game_dir.empty() ? fs::path(".") : fs::path(game_dir);
  std::error_code ec;
  if (!fs::is_directory(game / GameFolder::kResources, ec)) {
    return Refuse(game.string() + " holds no game (no resources/ folder)");
  }
  if (output.empty()) {
    const fs::path absolute = fs::absolute(game, ec).lexically_normal();
    std::string name = (absolute.has_filename() ? absolute : absolute.parent_path()).filename().string();
    if (name.empty()) name = "game";
    output = name + kArchiveExtension;
  }
  std::vector<PackedFile> files;
  std::string problem;
  if (!CollectFiles(game, files, problem)) return Refuse(problem);
  problem = WriteArchive(files, output);
  if (!problem.empty()) return Refuse("cannot write " + output + ": " + problem);
  std::cout << "packed " << files.size() << " files into " << output << std::endl;
  return 0;
}
