// The game file layer of the native build, on PhysicsFS.
#include "base/game_files_backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <physfs.h>


namespace {
// State shared by every call in this file. `mounted` turns true once anything is mounted, and
// `archive` once UseGameArchive has mounted one. Nothing here sets either back to false.
struct GameFilesState {
  bool mounted = false;
  bool archive = false;
};
GameFilesState game_files;

// The first read mounts the current folder, unless an archive came first. The
// folder is mounted by the relative name ".", so it follows the working folder
// as reads with plain relative paths always did.
bool Mounted() {
  if (game_files.mounted) return true;
  if (!PHYSFS_isInit() && PHYSFS_init(nullptr) == 0) return false;
  // Links are followed, matching what StatInFolder's stat does.
  PHYSFS_permitSymbolicLinks(1);
  // On failure, `mounted` stays false, so the next read tries again.
  if (PHYSFS_mount(".", nullptr, 0) == 0) return false;
  game_files.mounted = true;
  return true;
}

// ---------------------------------------------------------------------------
// An archive that is part of a file (a fused engine's tail, or a whole
// .troupe file), read with pread so that duplicates share nothing but the
// descriptor's file.

struct SpanIo {
  // A descriptor this SpanIo owns. offset is where the span starts in the file, size is its
  // length, and position is the read cursor within it.
  int fd;
  uint64_t offset;
  uint64_t size;
  uint64_t position;
};

PHYSFS_Io* MakeSpanIo(int fd, uint64_t offset, uint64_t size);

PHYSFS_sint64 SpanRead(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 length) {
  auto* span = static_cast<SpanIo*>(io->opaque);
  // Reads are clamped to the span, so they never run past its end even when the file goes on. For
  // example, with size 100 and position 90, a 64-byte request reads 10 bytes.
  const uint64_t left = span->size - span->position;
  if (length > left) length = left;
  uint64_t done = 0;
  while (done < length) {
    // pread uses an absolute offset and never moves the descriptor's shared file position, so
    // duplicates cannot disturb each other.
    const ssize_t got = ::pread(span->fd, static_cast<char*>(buffer) + done, length - done,
                                static_cast<off_t>(span->offset + span->position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      PHYSFS_setErrorCode(PHYSFS_ERR_IO);
      return -1;
    }
    // If the file ends before the span does, the bytes read so far are returned.
    if (got == 0) break;
    done += static_cast<uint64_t>(got);
  }
  span->position += done;
  return static_cast<PHYSFS_sint64>(done);
}

PHYSFS_sint64 SpanWrite(PHYSFS_Io*, const void*, PHYSFS_uint64) {
  PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
  return -1;
}

int SpanSeek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
  auto* span = static_cast<SpanIo*>(io->opaque);
  // Seeking to exactly `size` is allowed; it is the end of the span.
  if (offset > span->size) {
    PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
  }
  span->position = offset;
  return 1;
}

PHYSFS_sint64 SpanTell(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(static_cast<SpanIo*>(io->opaque)->position);
}

PHYSFS_sint64 SpanLength(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(static_cast<SpanIo*>(io->opaque)->size);
}

PHYSFS_Io* SpanDuplicate(PHYSFS_Io* io) {
  auto* span = static_cast<SpanIo*>(io->opaque);
  // The duplicate gets its own descriptor, closed by its own destroy, and its cursor starts at 0.
  const int fd = ::fcntl(span->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    PHYSFS_setErrorCode(PHYSFS_ERR_OS_ERROR);
    return nullptr;
  }
  return MakeSpanIo(fd, span->offset, span->size);
}

int SpanFlush(PHYSFS_Io*) { return 1; }

// Frees all that MakeSpanIo allocated and closes the descriptor it owns.
void SpanDestroy(PHYSFS_Io* io) {
  auto* span = static_cast<SpanIo*>(io->opaque);
  ::close(span->fd);
  delete span;
  delete io;
}

PHYSFS_Io* MakeSpanIo(int fd, uint64_t offset, uint64_t size) {
  auto* io = new PHYSFS_Io{};
  io->version = 0;
  io->opaque = new SpanIo{fd, offset, size, 0};
  io->read = &SpanRead;
  io->write = &SpanWrite;
  io->seek = &SpanSeek;
  io->tell = &SpanTell;
  io->length = &SpanLength;
  io->duplicate = &SpanDuplicate;
  io->flush = &SpanFlush;
  io->destroy = &SpanDestroy;
  return io;
}

// ---------------------------------------------------------------------------
// A PhysicsFS file as a stdio stream, so that every reader keeps its FILE*
// (RapidJSON's stream, SDL_RWFromFP). Reads stop at the bound.

struct CookieFile {
  // `read` counts the bytes delivered so far, for the kMaxGameFileBytes cap.
  PHYSFS_File* file;
  uint64_t read = 0;
};

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  auto* state = static_cast<CookieFile*>(cookie);
  // Reads end at kMaxGameFileBytes as though the file ended there, even if the file grew after its
  // size was checked.
  if (state->read >= kMaxGameFileBytes) return 0;
  if (size > kMaxGameFileBytes - state->read) size = kMaxGameFileBytes - state->read;
  const PHYSFS_sint64 got = PHYSFS_readBytes(state->file, buffer, size);
  if (got < 0) {
    errno = EIO;
    return -1;
  }
  state->read += static_cast<uint64_t>(got);
  return static_cast<ssize_t>(got);
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* state = static_cast<CookieFile*>(cookie);
  PHYSFS_sint64 base = 0;
  if (whence == SEEK_CUR) base = PHYSFS_tell(state->file);
  if (whence == SEEK_END) base = PHYSFS_fileLength(state->file);
  const PHYSFS_sint64 target = base + *offset;
  // Negative targets and failed PhysicsFS seeks are refused with EINVAL. On success, *offset
  // returns the new absolute position to the stream.
  if (base < 0 || target < 0 || PHYSFS_seek(state->file, static_cast<PHYSFS_uint64>(target)) == 0) {
    errno = EINVAL;
    return -1;
  }
  *offset = target;
  return 0;
}

int CookieClose(void* cookie) {
  auto* state = static_cast<CookieFile*>(cookie);
  const int closed = PHYSFS_close(state->file);
  delete state;
  // PHYSFS_close returns nonzero on success, while a cookie close function must return 0 on
  // success and EOF on failure.
  return closed != 0 ? 0 : EOF;
}

PHYSFS_EnumerateCallbackResult OnFolderEntry(void* data, const char*, const char* name) {
  // Every entry is appended, and the enumeration is never stopped early.
  static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return PHYSFS_ENUM_OK;
}

// In a game folder, what the path finally names (links followed) decides, as
// the plain reads of the past did; PhysicsFS has refused paths that leave it.
bool StatInFolder(const std::string& path, struct stat& status) {
  // Gives the mounted folder that holds the path, so stat sees the real file with its links
  // followed.
  const char* folder = PHYSFS_getRealDir(path.c_str());
  if (folder == nullptr) return false;
  const std::string real_path = std::string(folder) + "/" + path;
  return ::stat(real_path.c_str(), &status) == 0;
}

}  // namespace

GameFileStatus GameFileStatusOf(const std::string& path) {
  GameFileStatus found;
  if (!Mounted()) return found;
  // In a folder, the real file is stat'ed; in an archive, PhysicsFS answers.
  if (!game_files.archive) {
    struct stat status;
    if (!StatInFolder(path, status)) return found;
    found.kind = S_ISREG(status.st_mode)   ? GameFileKind::kRegularFile
                 : S_ISDIR(status.st_mode) ? GameFileKind::kFolder
                                           : GameFileKind::kOther;
    found.size = static_cast<uint64_t>(status.st_size);
    return found;
  }
  PHYSFS_Stat status;
  if (PHYSFS_stat(path.c_str(), &status) == 0) return found;
  found.kind = status.filetype == PHYSFS_FILETYPE_REGULAR     ? GameFileKind::kRegularFile
               : status.filetype == PHYSFS_FILETYPE_DIRECTORY ? GameFileKind::kFolder
                                                              : GameFileKind::kOther;
  found.size = static_cast<uint64_t>(status.filesize);
  return found;
}

bool UseGameArchive(const ArchiveSpan& span, std::string& problem) {
  if (!PHYSFS_isInit() && PHYSFS_init(nullptr) == 0) {
    problem = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return false;
  }
  // The descriptor passes to the SpanIo made below.
  const int fd = ::open(span.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  uint64_t size = span.size;
  // Size 0 at offset 0 means the whole file, whose length comes from fstat.
  if (size == 0 && span.offset == 0) {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
      problem = std::strerror(errno);
      ::close(fd);
      return false;
    }
    size = static_cast<uint64_t>(status.st_size);
  }
  PHYSFS_Io* io = MakeSpanIo(fd, span.offset, size);
  // The name only tells PhysicsFS which reader to try first.
  if (PHYSFS_mountIo(io, "game.zip", nullptr, 0) == 0) {
    problem = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    // When mounting fails, the io is still owned here, so destroying it closes the descriptor.
    io->destroy(io);
    return false;
  }
  // Setting `mounted` keeps Mounted() from adding the current folder afterwards.
  game_files.mounted = true;
  game_files.archive = true;
  return true;
}

bool GameRunsFromArchive() { return game_files.archive; }

void ListGameFolderEntries(const std::string& folder, std::vector<std::string>& names) {
  PHYSFS_enumerate(folder.c_str(), &OnFolderEntry, &names);
}

// The size goes unused because CookieRead enforces the bound itself.
FILE* OpenFoundGameFile(const std::string& path, uint64_t) {
  PHYSFS_File* file = PHYSFS_openRead(path.c_str());
  if (file == nullptr) return nullptr;
  auto* cookie = new CookieFile{file};
  // No write function is given, so writes to the stream fail.
  const cookie_io_functions_t functions{&CookieRead, nullptr, &CookieSeek, &CookieClose};
  FILE* stream = ::fopencookie(cookie, "rb", functions);
  // If the stream cannot be made, the PhysicsFS file and the cookie are released here. Otherwise
  // CookieClose releases them when the stream is closed with fclose.
  if (stream == nullptr) {
    PHYSFS_close(file);
    delete cookie;
  }
  return stream;
}
