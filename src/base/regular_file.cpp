#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FILE* OpenRegularFile(const std::string& path) {
  // Non-blocking, so that opening a FIFO with no writer returns at once; the
  // check then runs on what was opened, not on a name that may have changed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

SDL_RWops* OpenRegularFileRW(const std::string& path) { return ReadOpsOwning(OpenRegularFile(path)); }

SDL_RWops* ReadOpsOwning(FILE* file) {
  if (file == nullptr) return nullptr;
  SDL_RWops* ops = SDL_RWFromFP(file, SDL_TRUE);
  if (ops == nullptr) std::fclose(file);
  return ops;
}

void WarnSkippedFile(const std::string& path) {
  std::cerr << "warning: skipping " << path << ": not a readable regular file" << std::endl;
}
