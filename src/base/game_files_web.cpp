// The game file layer of the web build. A browser build cannot have PhysicsFS
// (its Debian source is not served here), so archives are read with libzip,
// which --pack already writes them with, and a game folder with plain reads of
// the page's memory file system. The rules of game_files.h hold as natively.
#include "base/game_files_backend.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include <zip.h>

#include "base/regular_file.h"

namespace {
// Frees the archive with zip_discard, which closes it without writing anything back; the archive
// is opened read-only.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// What an archive holds, by path without a trailing '/': its files with their
// entry numbers, and its folders (named by an entry or implied by a file's path).
struct ArchiveIndex {
  std::unique_ptr<zip_t, ZipCloser> zip;
  // Entry number of each file path, as zip_stat_index and zip_fopen_index take it; for a repeated
  // name, emplace keeps the first entry.
  std::map<std::string, zip_uint64_t, std::less<>> files;
  // Key "" is the archive's top folder; each listed name is one path segment, added once.
  std::map<std::string, std::vector<std::string>, std::less<>> folders;  // with their names, in entry order
};

// A null archive means game files are read from the working directory; UseGameArchive sets it.
struct GameFilesState {
  std::unique_ptr<ArchiveIndex> archive;
};
GameFilesState game_files;

// Records the path's last segment under its parent and, only when that parent is new, climbs the
// same way: "a/b/c.png" puts "c.png" in "a/b", "b" in "a" and "a" in "". A parent that already
// exists is already linked upward, so the climb stops there.
void AddToFolder(ArchiveIndex& index, const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto [folder, is_new] = index.folders.try_emplace(parent);
  if (!is_new) {
    for (const std::string& known : folder->second) {
      if (known == name) return;
    }
  }
  folder->second.push_back(name);
  if (!parent.empty() && is_new) AddToFolder(index, parent);
}

}  // namespace

GameFileStatus GameFileStatusOf(const std::string& path) {
  GameFileStatus found;
  if (game_files.archive == nullptr) {
    struct stat status;
    // An empty path stands for the game folder itself, both here and in the archive branch below.
    if (::stat(path.empty() ? "." : path.c_str(), &status) != 0) return found;
    found.kind = S_ISREG(status.st_mode)   ? GameFileKind::kRegularFile
                 : S_ISDIR(status.st_mode) ? GameFileKind::kFolder
                                           : GameFileKind::kOther;
    found.size = static_cast<uint64_t>(status.st_size);
    return found;
  }
  const ArchiveIndex& index = *game_files.archive;
  if (auto file = index.files.find(path); file != index.files.end()) {
    zip_stat_t stat;
    // A stat failure leaves found as constructed, so the file reads as missing.
    if (zip_stat_index(index.zip.get(), file->second, 0, &stat) != 0) return found;
    found.kind = GameFileKind::kRegularFile;
    found.size = stat.size;
  } else if (path.empty() || index.folders.count(path) != 0) {
    found.kind = GameFileKind::kFolder;
  }
  return found;
}

namespace {

// A whole file read into memory, as a stdio stream that owns it.
struct MemoryFile {
  std::string bytes;
  size_t position = 0;
};

ssize_t MemoryRead(void* cookie, char* buffer, size_t size) {
  auto* file = static_cast<MemoryFile*>(cookie);
  // The position never passes the end because MemorySeek rejects such targets, so left cannot
  // underflow, and a read at the end returns 0.
  const size_t left = file->bytes.size() - file->position;
  if (size > left) size = left;
  std::memcpy(buffer, file->bytes.data() + file->position, size);
  file->position += size;
  return static_cast<ssize_t>(size);
}

int MemorySeek(void* cookie, off_t* offset, int whence) {
  auto* file = static_cast<MemoryFile*>(cookie);
  off_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off_t>(file->position);
  if (whence == SEEK_END) base = static_cast<off_t>(file->bytes.size());
  // Example: with 100 bytes at position 40, SEEK_CUR with -50 gives -10 and fails with EINVAL;
  // SEEK_END with 0 gives 100 and succeeds.
  const off_t target = base + *offset;
  if (target < 0 || static_cast<size_t>(target) > file->bytes.size()) {
    errno = EINVAL;
    return -1;
  }
  file->position = static_cast<size_t>(target);
  *offset = target;
  return 0;
}

// Runs on fclose; once a stream owns the MemoryFile, this is where it is freed.
int MemoryClose(void* cookie) {
  delete static_cast<MemoryFile*>(cookie);
  return 0;
}

// Reads the whole entry into memory at once and serves it through fopencookie, so callers get a
// seekable FILE*. A read shorter than size gives null.
FILE* OpenArchiveFile(zip_uint64_t entry, uint64_t size) {
  auto contents = std::make_unique<MemoryFile>();
  contents->bytes.resize(size);
  zip_file_t* file = zip_fopen_index(game_files.archive->zip.get(), entry, 0);
  if (file == nullptr) return nullptr;
  const zip_int64_t got = zip_fread(file, contents->bytes.data(), size);
  zip_fclose(file);
  if (got < 0 || static_cast<uint64_t>(got) != size) return nullptr;
  const cookie_io_functions_t functions{&MemoryRead, nullptr, &MemorySeek, &MemoryClose};
  FILE* stream = ::fopencookie(contents.get(), "rb", functions);
  // Ownership passes to the stream only once it exists; on any earlier return the unique_ptr frees
  // the bytes.
  if (stream != nullptr) contents.release();
  return stream;
}
}  // namespace

bool UseGameArchive(const ArchiveSpan& span, std::string& problem) {
  zip_error_t error;
  zip_error_init(&error);
  // Size 0 at offset 0 means the whole file: given -1, libzip reads to the file's end.
  const zip_int64_t length = span.size == 0 && span.offset == 0 ? -1 : static_cast<zip_int64_t>(span.size);
  zip_source_t* source = zip_source_file_create(span.path.c_str(), span.offset, length, &error);
  zip_t* zip = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (zip == nullptr) {
    // zip_open_from_source takes over the source only when it succeeds, so a failed open frees it
    // here.
    if (source != nullptr) zip_source_free(source);
    problem = zip_error_strerror(&error);
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  auto index = std::make_unique<ArchiveIndex>();
  index->zip.reset(zip);
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* entry_name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
    if (entry_name == nullptr) continue;
    std::string name = entry_name;
    const bool is_folder = !name.empty() && name.back() == '/';
    if (is_folder) name.pop_back();
    // A bare "/" entry names the top folder, which needs no record.
    if (name.empty()) continue;
    if (is_folder) {
      index->folders.try_emplace(name);
    } else {
      index->files.emplace(name, static_cast<zip_uint64_t>(i));
    }
    AddToFolder(*index, name);
  }
  // Replaces any archive opened before; from here every lookup goes through this index.
  game_files.archive = std::move(index);
  return true;
}

bool GameRunsFromArchive() { return game_files.archive != nullptr; }

void ListGameFolderEntries(const std::string& folder, std::vector<std::string>& names) {
  std::string path = folder;
  // "resources/" and "resources" find the same folder, because index keys have no trailing '/'.
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (game_files.archive != nullptr) {
    const auto found = game_files.archive->folders.find(path);
    if (found != game_files.archive->folders.end()) names = found->second;
    return;
  }
  DIR* listing = ::opendir(path.empty() ? "." : path.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
}

// In archive mode the path must be a file key of the index, and size must be that entry's size as
// GameFileStatusOf reported it.
FILE* OpenFoundGameFile(const std::string& path, uint64_t size) {
  if (game_files.archive == nullptr) return OpenRegularFile(path);
  return OpenArchiveFile(game_files.archive->files.find(path)->second, size);
}
