/*
 * Turns kernel inotify events into a list of changed file paths, while the web build turns every
 * call into a no-op. Start opens a nonblocking descriptor and watches the root and each real
 * subfolder it can list, filing each folder's path in folders_ under its watch descriptor. Poll
 * drains all pending events and rebuilds each path from that map. It adds a watch for any folder
 * that appears, and reports files closed after writing or moved in. Until Start succeeds, fd_
 * stays -1 and Poll returns at once.
 */
#include "base/file_watch.h"

#ifdef __EMSCRIPTEN__
// A page's files change only when the page changes them: a browser has
// nothing like inotify to tell.
FileWatch::~FileWatch() = default;

bool FileWatch::Start(const std::string&, std::string& error) {
  error = "a browser cannot watch files";
  return false;
}

void FileWatch::WatchFolder(const std::string&) {}

void FileWatch::Poll(std::vector<std::string>&) {}
#else
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
// IN_MODIFY is left out because it fires on every write, before a file is whole.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
// Folders also report IN_CREATE so that Poll can watch new subfolders. IN_ONLYDIR makes the add
// fail on anything that is not a folder.
constexpr uint32_t kFolderEvents = kFileEvents | IN_CREATE | IN_ONLYDIR;
}  // namespace

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FileWatch::Start(const std::string& root, std::string& error) {
  // IN_NONBLOCK makes read fail with EAGAIN instead of waiting, which is how Poll's loop ends.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  const int root_watch = inotify_add_watch(fd_, root.c_str(), kFolderEvents);
  if (root_watch < 0) {
    error = root + ": " + std::strerror(errno);
    close(fd_);
    fd_ = -1;
    return false;
  }
  folders_.clear();
  folders_[root_watch] = root;
  std::error_code ec;
  // The error_code overloads keep an unreadable entry from throwing. The first error ends the
  // walk, and the watches set so far stay. Symbolic links to folders are never watched.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) WatchFolder(it->path().string());
  }
  return true;
}

void FileWatch::WatchFolder(const std::string& folder) {
  // The root counts toward the limit. Past 256 folders, further ones are left unwatched without
  // notice.
  if (folders_.size() >= kMaxWatchedFolders) return;
  const int watch = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
  if (watch >= 0) folders_[watch] = folder;
}

void FileWatch::Poll(std::vector<std::string>& changed) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  while (true) {
    const ssize_t length = read(fd_, buffer, sizeof(buffer));
    if (length <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Each record is the fixed header plus `len` bytes of padded name. For example, len 16 moves
      // `at` by 16 + 16 = 32. The cursor advances before any check, so skipped events keep the
      // walk aligned.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      auto folder = folders_.find(event->wd);
      // A nameless event concerns the watched folder itself.
      if (folder == folders_.end() || event->len == 0) continue;
      const std::string path = folder->second + "/" + event->name;
      if (event->mask & IN_ISDIR) {
        // Files written into a new folder before its watch exists are never reported.
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) WatchFolder(path);
        continue;
      }
      if ((event->mask & kFileEvents) == 0) continue;
      // A linear search keeps each path once, in first-seen order, across repeated events and the
      // caller's earlier entries.
      if (std::find(changed.begin(), changed.end(), path) == changed.end()) {
        changed.push_back(path);
      }
    }
  }
}
#endif
