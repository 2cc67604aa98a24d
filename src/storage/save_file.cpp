#include "storage/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "base/regular_file.h"
#include "storage/save_folder.h"

namespace {
constexpr const char* kSaveExtension = ".json";
constexpr const char* kTempSuffix = ".tmp";
constexpr int kMaxCorruptCopies = 1000;

SaveFaultHook fault_hook = nullptr;

int InjectedFault(SaveStep step) { return fault_hook != nullptr ? fault_hook(step) : 0; }

std::string SaveFileName(std::string_view name) { return std::string(name) + kSaveExtension; }

// A temporary file of save NAME is ".NAME.XXXXXX.tmp": its leading dot keeps it
// out of List, and no valid save name can start with one.
std::string TempPrefix(std::string_view name) { return "." + std::string(name) + "."; }

bool IsTempOf(const std::string& entry, std::string_view name) {
  const std::string prefix = TempPrefix(name);
  const std::string suffix = kTempSuffix;
  return entry.size() == prefix.size() + 6 + suffix.size() && entry.rfind(prefix, 0) == 0 &&
         entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Why(int error) { return std::strerror(error); }

#ifdef __EMSCRIPTEN__
// A page's files live in memory: the browser's persistent storage, which the
// page mounts under kBrowserSaveRoot, keeps a change only once told of it.
// One sync at a time; a change made during one is carried by the next.
EM_JS(void, KeepSaveChanges, (), {
  var sync = function() {
    Module.troupeSaveSync = "running";
    FS.syncfs(false, function(error) {
      if (error) err("warning: the browser did not keep the saves: " + error);
      var again = Module.troupeSaveSync === "again";
      Module.troupeSaveSync = "";
      if (again) sync();
    });
  };
  if (Module.troupeSaveSync) Module.troupeSaveSync = "again"; else sync();
});
#else
// A file system keeps what the flushes above already made durable.
void KeepSaveChanges() {}
#endif

// Names the failed step and its cause, in the words a player can act on.
std::string Failure(const char* what, int error) { return std::string(what) + ": " + Why(error); }

bool WriteAll(int fd, std::string_view bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Leftovers of writes that died before their rename: nothing refers to them.
// A second engine writing the same save at this moment loses its temporary
// file; its Save then fails with an error, and neither save is torn.
void RemoveStaleTemps(int folder_fd, std::string_view name) {
  const int fd = ::dup(folder_fd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTempOf(entry->d_name, name)) stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& entry : stale) ::unlinkat(folder_fd, entry.c_str(), 0);
}

// The folder and the folders above it, as `mkdir -p` makes them.
std::string MakeFolder(const std::string& folder) {
  if (int fault = InjectedFault(SaveStep::kCreateFolder)) {
    return Failure("cannot create the save folder", fault);
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create the save folder: " + ec.message();
  return "";
}

// The part of a write after the folder is open; `temp` is the name it made.
std::string WriteThroughTemp(const std::string& folder, int folder_fd, std::string_view name,
                             std::string_view bytes, std::string& temp) {
  if (int fault = InjectedFault(SaveStep::kCreateTemp)) {
    return Failure("cannot create a temporary file", fault);
  }
  std::string pattern = folder + "/" + TempPrefix(name) + "XXXXXX" + kTempSuffix;
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(std::strlen(kTempSuffix)), O_CLOEXEC);
  if (fd < 0) return Failure("cannot create a temporary file", errno);
  temp = pattern.substr(pattern.rfind('/') + 1);

  int error = InjectedFault(SaveStep::kWrite);
  if (error == 0) WriteAll(fd, bytes, error);
  if (error != 0) {
    ::close(fd);
    return Failure("cannot write", error);
  }
  error = InjectedFault(SaveStep::kSync);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // close reports late write errors of some file systems (NFS): check it too.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return Failure("cannot flush to disk", error);

  error = InjectedFault(SaveStep::kRename);
  const std::string final_name = SaveFileName(name);
  if (error == 0 && ::renameat(folder_fd, temp.c_str(), folder_fd, final_name.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) return Failure("cannot replace the save", error);
  temp.clear();  // the temporary file is the save now

  // The rename is durable only once the folder's entry is on disk.
  error = InjectedFault(SaveStep::kSyncFolder);
  if (error == 0 && ::fsync(folder_fd) != 0) error = errno;
  if (error != 0) return Failure("written, but the folder could not be flushed to disk", error);
  return "";
}

int RenameNoReplace(int folder_fd, const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The web's C library has no renameat2; a page's one thread makes the check
  // and the rename one step.
  struct stat status;
  if (::fstatat(folder_fd, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(folder_fd, from.c_str(), folder_fd, to.c_str());
#else
  return ::renameat2(folder_fd, from.c_str(), folder_fd, to.c_str(), RENAME_NOREPLACE);
#endif
}

int OpenFolder(const std::string& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
}  // namespace

void SetSaveFaultHook(SaveFaultHook hook) { fault_hook = hook; }

std::string WriteSaveFile(const std::string& folder, std::string_view name, std::string_view bytes) {
  if (std::string problem = MakeFolder(folder); !problem.empty()) return problem;
  const int folder_fd = OpenFolder(folder);
  if (folder_fd < 0) return Failure("cannot open the save folder", errno);
  RemoveStaleTemps(folder_fd, name);
  std::string temp;
  std::string problem = WriteThroughTemp(folder, folder_fd, name, bytes, temp);
  if (!temp.empty()) ::unlinkat(folder_fd, temp.c_str(), 0);
  ::close(folder_fd);
  if (problem.empty()) KeepSaveChanges();
  return problem;
}

SaveFileRead ReadSaveFile(const std::string& folder, std::string_view name) {
  SaveFileRead read;
  const std::string path = folder + "/" + SaveFileName(name);
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return read;  // kMissing
    read.result = SaveFileRead::Result::kFailed;
    read.problem = Why(errno);
    return read;
  }
  FILE* file = OpenRegularFile(path);
  if (file == nullptr) {
    read.result = SaveFileRead::Result::kFailed;
    read.problem = S_ISREG(status.st_mode) ? Why(errno) : "not a regular file";
    return read;
  }
  // Read in chunks up to one byte past the bound, whatever size stat claimed.
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    read.bytes.append(chunk, got);
    if (read.bytes.size() > kMaxSaveBytes) {
      std::fclose(file);
      read.bytes.clear();
      read.result = SaveFileRead::Result::kTooLarge;
      return read;
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    read.bytes.clear();
    read.result = SaveFileRead::Result::kFailed;
    read.problem = "read error";
    return read;
  }
  read.result = SaveFileRead::Result::kRead;
  return read;
}

std::string MoveSaveAside(const std::string& folder, std::string_view name, std::string& problem) {
  const int folder_fd = OpenFolder(folder);
  if (folder_fd < 0) {
    problem = Why(errno);
    return "";
  }
  const std::string from = SaveFileName(name);
  std::string moved;
  for (int copy = 1; copy <= kMaxCorruptCopies && moved.empty(); ++copy) {
    std::string to = std::string(name) + ".corrupt";
    if (copy > 1) to += "." + std::to_string(copy);
    // RENAME_NOREPLACE: an earlier corrupt copy is evidence too, never replaced.
    if (RenameNoReplace(folder_fd, from, to) == 0) {
      moved = to;
    } else if (errno != EEXIST) {
      problem = Why(errno);
      break;
    }
  }
  if (moved.empty() && problem.empty()) problem = "too many corrupt copies already";
  if (!moved.empty()) ::fsync(folder_fd);
  ::close(folder_fd);
  if (!moved.empty()) KeepSaveChanges();
  return moved;
}

bool DeleteSaveFile(const std::string& folder, std::string_view name, std::string& problem) {
  problem.clear();
  const int folder_fd = OpenFolder(folder);
  if (folder_fd < 0) {
    if (errno != ENOENT) problem = Why(errno);
    return false;
  }
  const std::string file = SaveFileName(name);
  bool removed = ::unlinkat(folder_fd, file.c_str(), 0) == 0;
  if (!removed && errno != ENOENT) problem = Why(errno);
  if (removed) ::fsync(folder_fd);
  ::close(folder_fd);
  if (removed) KeepSaveChanges();
  return removed;
}

std::vector<std::string> ListSaveFiles(const std::string& folder, std::string& problem) {
  problem.clear();
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno != ENOENT) problem = Why(errno);
    return names;
  }
  const std::string extension = kSaveExtension;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.size() <= extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    const std::string name = file.substr(0, file.size() - extension.size());
    if (IsValidSaveName(name) && IsRegularFile(folder + "/" + file)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
