#pragma once
// A game archive: a zip holding resources/ at its root, as `troupe --pack`
// writes it. It is checked as a whole before any of it is used; one that breaks
// a rule below is refused as a whole.
#include <cstdint>
#include <string>
#include <string_view>

// Bounds on what an archive may expand to, so that no archive (a zip bomb
// among them) costs more than this much memory or inflating time.
constexpr uint64_t kMaxArchiveEntryBytes = 256ull * 1024 * 1024;   // one file, uncompressed
constexpr uint64_t kMaxArchiveTotalBytes = 1024ull * 1024 * 1024;  // all files, uncompressed
constexpr uint64_t kMaxArchiveEntries = 65536;
constexpr size_t kMaxArchiveNameBytes = 1024;

// Where an archive lies: a whole .troupe file, or the tail of a fused engine.
struct ArchiveSpan {
  std::string path;
  uint64_t offset = 0;
  uint64_t size = 0;  // 0 with offset 0: the whole file
};

// A name an entry may have: resources/ then parts separated by single '/',
// none of them empty, "." or "..", no backslash, no NUL, at most
// kMaxArchiveNameBytes bytes; a trailing '/' marks a folder. Otherwise false,
// with `problem` saying why.
bool IsValidArchiveName(std::string_view name, std::string& problem);

// Checks every rule: the file starts with the archive (nothing before it), the
// zip is whole and consistent, names are valid and unique (a file and a folder
// count as the same name), entries are regular files or folders (no symbolic
// links), stored or deflated and not encrypted, within the bounds, and each
// inflates to exactly its declared size with a matching checksum. Returns an
// empty string when the archive may be used, else the reason.
std::string CheckGameArchive(const ArchiveSpan& span);

// The same on an archive in memory (for the fuzz target and tests).
std::string CheckGameArchiveBytes(const void* data, size_t size);
