#pragma once
// Changes to the files under a folder, as the kernel reports them (inotify): a
// file written and closed, and a file moved or renamed into a watched folder
// (the way many editors save). Polling never blocks.
#include <string>
#include <unordered_map>
#include <vector>

class FileWatch {
 public:
  FileWatch() = default;
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // Watches `root` and the folders under it (folders made later too, up to
  // kMaxWatchedFolders in all). False, with the reason in `error`, when the
  // watch cannot be set up.
  bool Start(const std::string& root, std::string& error);
  // Adds the files changed since the last call to `changed` ("root/sub/name"),
  // each once, in the order first seen.
  void Poll(std::vector<std::string>& changed);

  static constexpr size_t kMaxWatchedFolders = 256;

 private:
  void WatchFolder(const std::string& folder);
  [[maybe_unused]] int fd_ = -1;  // the web build watches nothing
  std::unordered_map<int, std::string> folders_;  // by watch descriptor
};
