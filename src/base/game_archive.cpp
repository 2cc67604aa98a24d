/*
 * Validates a game archive as a whole, from a file span or from memory, before any of it is used.
 * Both entry points first require a zip signature at the very start, then wrap the data in a
 * libzip source. CheckSource opens that source with consistency checks, and CheckOpened goes
 * through three stages. First it checks each entry's metadata (name, type, encryption, method,
 * size bounds). Then it checks that names are unique. Finally it inflates every file to compare
 * its length with its declared size. Every check returns an empty string on success or a readable
 * reason, and the first reason ends the whole check.
 */
#include "base/game_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <zip.h>

#include "base/game_folder.h"

namespace {
// zip_discard closes without writing anything back, which suits a read-only archive.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

std::string ZipProblem(zip_error_t* error) { return zip_error_strerror(error); }

std::string ZipProblem(zip_t* archive) { return zip_strerror(archive); }

// Wraps a name in single quotes for messages. For example, a\nb becomes 'a\x0ab'.
std::string Quoted(std::string_view name) {
  std::string text = "'";
  for (char c : name) {
    // Names come from the archive: control bytes are shown, not printed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned char>(c));
      text += escaped;
    } else {
      text += c;
    }
  }
  return text + "'";
}

// A bound, in the unit it is documented in.
std::string Megabytes(uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// Every name, as a file or a folder, once; and no file where a folder is needed.
std::string CheckNamesAreUnique(const std::vector<std::string>& files,
                                const std::vector<std::string>& folders) {
  // `seen` takes the files first, then the folders, so a repeated folder is caught against both
  // lists.
  std::set<std::string> seen;
  for (const auto* list : {&files, &folders}) {
    for (const std::string& name : *list) {
      const bool is_folder = list == &folders;
      if (!seen.insert(name).second) {
        // A folder listed twice, or along with its own files, is harmless;
        // a file listed twice, or named like a folder, is ambiguous.
        if (!is_folder || std::binary_search(files.begin(), files.end(), name)) {
          return "the name " + Quoted(name) + " is used twice";
        }
      }
    }
  }
  for (const std::string& file : files) {
    // Every prefix ending before a slash is a folder the file needs. For example,
    // "resources/img/a.png" tests "resources" and "resources/img" against the files.
    for (size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
      const std::string folder = file.substr(0, slash);
      if (std::binary_search(files.begin(), files.end(), folder)) {
        return "the name " + Quoted(folder) + " is used twice (a file and a folder)";
      }
    }
  }
  return "";
}

// Inflates entry `index` in chunks, never past its declared size.
std::string CheckContents(zip_t* archive, zip_uint64_t index, const std::string& name,
                          zip_uint64_t declared) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return "cannot read " + Quoted(name) + ": " + ZipProblem(archive);
  // Reading in 64 KiB chunks bounds memory regardless of the entry's size.
  std::vector<char> chunk(65536);
  zip_uint64_t total = 0;
  std::string problem;
  while (true) {
    const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
    if (got < 0) {
      problem = Quoted(name) + " is damaged: " + zip_file_strerror(file);
      break;
    }
    if (got == 0) break;
    total += static_cast<zip_uint64_t>(got);
    // Stopping as soon as the running count passes the declared size means an entry that lies
    // about its size inflates at most one chunk past it.
    if (total > declared) {
      problem = Quoted(name) + " expands beyond its declared size";
      break;
    }
  }
  // A stream that ends early is refused too, so a file must inflate to exactly its declared size.
  if (problem.empty() && total != declared) {
    problem = Quoted(name) + " is shorter than its declared size";
  }
  zip_fclose(file);
  return problem;
}

std::string CheckOpened(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // The entry count is bounded before any per-entry work is done.
  if (count < 0 || static_cast<uint64_t>(count) > kMaxArchiveEntries) {
    return "more than " + std::to_string(kMaxArchiveEntries) + " entries";
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<std::pair<zip_uint64_t, zip_uint64_t>> contents;  // index, declared size
  uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // ZIP_FL_ENC_RAW gives the names as stored, with no code page conversion, so the name rules
    // see exactly the stored bytes.
    if (zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat) != 0 || stat.name == nullptr) {
      return "entry " + std::to_string(i) + " cannot be read: " + ZipProblem(archive);
    }
    std::string name = stat.name;
    std::string problem;
    // A valid name starts with the resources prefix, so it is never empty. That makes name.back()
    // and pop_back below safe.
    if (!IsValidArchiveName(name, problem)) return problem;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) != 0) {
      return "entry " + Quoted(name) + " cannot be read: " + ZipProblem(archive);
    }
    const bool is_folder = name.back() == '/';
    if (system == ZIP_OPSYS_UNIX) {
      // Unix archivers keep st_mode in the high 16 bits of the external attributes. A type of 0
      // means none was recorded, and the trailing slash decides alone.
      const mode_t type = (attributes >> 16) & S_IFMT;
      if (type == S_IFLNK) return Quoted(name) + " is a symbolic link";
      if (type != 0 && type != S_IFREG && type != S_IFDIR) {
        return Quoted(name) + " is not a regular file";
      }
      // When a type is recorded, it must agree with the trailing slash.
      if ((type == S_IFDIR) != is_folder && type != 0) {
        return Quoted(name) + " is a folder and a file at once";
      }
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      return Quoted(name) + " is encrypted";
    }
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
      return Quoted(name) + " is compressed with a method other than deflate";
    }
    if (stat.size > kMaxArchiveEntryBytes) {
      return Quoted(name) + " expands beyond " + Megabytes(kMaxArchiveEntryBytes);
    }
    // The running total cannot overflow. At most 65536 entries of at most 256 MiB each sum to 2^44
    // bytes.
    total += stat.size;
    if (total > kMaxArchiveTotalBytes) {
      return "the files expand beyond " + Megabytes(kMaxArchiveTotalBytes) + " in all";
    }
    if (is_folder) {
      // A folder entry must be empty. Its slash is dropped so that "resources/img/" matches the
      // file prefix "resources/img".
      if (stat.size != 0) return "the folder " + Quoted(name) + " has contents";
      name.pop_back();
      folders.push_back(name);
    } else {
      files.push_back(name);
      contents.emplace_back(i, stat.size);
    }
  }
  // Only `files` is searched with binary_search, so only it needs sorting.
  std::sort(files.begin(), files.end());
  if (std::string problem = CheckNamesAreUnique(files, folders); !problem.empty()) return problem;
  // Inflating happens only after every header and name has passed, so a bad header near the end
  // costs no inflating.
  for (const auto& [index, declared] : contents) {
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    // If zip_get_name gives null, "?" stands in its place in the message.
    std::string problem = CheckContents(archive, index, name != nullptr ? name : "?", declared);
    if (!problem.empty()) return problem;
  }
  return "";
}

// An archive must begin where its span begins: a zip appended to another file
// (a picture, a script) is not a game archive, even though zip readers that
// search from the end would open it.
std::string CheckStart(const unsigned char* head, size_t size) {
  // These are the zip local file header signature and the end-of-central-directory signature. An
  // archive with no entries starts with the latter.
  static const unsigned char kLocalHeader[4] = {'P', 'K', 3, 4};
  static const unsigned char kEmptyArchive[4] = {'P', 'K', 5, 6};
  // Fewer than 4 bytes, whether from a short file or a failed seek, fails this test.
  if (size >= 4 && (std::memcmp(head, kLocalHeader, 4) == 0 || std::memcmp(head, kEmptyArchive, 4) == 0)) {
    return "";
  }
  return "it does not start with a zip archive";
}

std::string CheckSource(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  // CHECKCONS compares every local header with the central directory, which
  // also catches an archive whose offsets assume other data in front of it.
  ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (archive == nullptr) {
    // When opening fails, the caller still owns the source, so it is freed here. On success the
    // archive owns the source, and zip_discard frees it.
    zip_source_free(source);
    // libzip refuses duplicate names itself, with a message about files on disk.
    std::string problem = zip_error_code_zip(&error) == ZIP_ER_EXISTS
                              ? "two entries have the same name"
                              : "not a whole zip archive: " + ZipProblem(&error);
    zip_error_fini(&error);
    return problem;
  }
  zip_error_fini(&error);
  return CheckOpened(archive.get());
}
}  // namespace

bool IsValidArchiveName(std::string_view name, std::string& problem) {
  const std::string shown = Quoted(name);
  if (name.size() > kMaxArchiveNameBytes) {
    problem = "an entry name is longer than " + std::to_string(kMaxArchiveNameBytes) + " bytes";
    return false;
  }
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    problem = "the entry name " + shown + " holds a NUL byte or a backslash";
    return false;
  }
  if (!name.empty() && name[0] == '/') {
    problem = "the entry name " + shown + " is an absolute path";
    return false;
  }
  // rfind at position 0 is a prefix test: the name must begin with GameFolder::kResources.
  if (name.rfind(GameFolder::kResources, 0) != 0) {
    problem = "the entry " + shown + " is outside " + GameFolder::kResources;
    return false;
  }
  // Only one trailing slash is removed. A doubled slash anywhere, or a second trailing one, still
  // leaves an empty part, which is refused.
  std::string_view parts = name;
  if (parts.back() == '/') parts.remove_suffix(1);
  size_t start = 0;
  // The `<=` lets the loop examine a final empty part after a last slash.
  while (start <= parts.size()) {
    const size_t end = std::min(parts.find('/', start), parts.size());
    const std::string_view part = parts.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      problem = "the entry name " + shown + " has an empty, '.' or '..' part";
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::string CheckGameArchive(const ArchiveSpan& span) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(span.path.c_str(), "rb"));
  if (file == nullptr) return std::string("cannot open it: ") + std::strerror(errno);
  unsigned char head[4] = {};
  // A failed seek leaves `got` at 0, so CheckStart refuses the file.
  const size_t got = (std::fseek(file.get(), static_cast<long>(span.offset), SEEK_SET) == 0)
                         ? std::fread(head, 1, sizeof(head), file.get())
                         : 0;
  if (std::string problem = CheckStart(head, got); !problem.empty()) return problem;
  zip_error_t error;
  zip_error_init(&error);
  // A length of -1 makes libzip read from the start to the end of the file.
  const zip_int64_t length = span.size == 0 && span.offset == 0 ? -1 : static_cast<zip_int64_t>(span.size);
  // The source takes the file and closes it when freed.
  zip_source_t* source = zip_source_filep_create(file.get(), span.offset, length, &error);
  // The file passes to the source only on success. On failure the unique_ptr still closes it.
  if (source != nullptr) file.release();
  if (source == nullptr) {
    std::string problem = ZipProblem(&error);
    zip_error_fini(&error);
    return problem;
  }
  zip_error_fini(&error);
  return CheckSource(source);
}

std::string CheckGameArchiveBytes(const void* data, size_t size) {
  if (std::string problem = CheckStart(static_cast<const unsigned char*>(data), size); !problem.empty()) {
    return problem;
  }
  zip_error_t error;
  zip_error_init(&error);
  // With 0 as the third argument, the source never frees `data`, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) return "out of memory";
  return CheckSource(source);
}
