#pragma once
// Zip archives for tests, written by libzip, and the ways tests spoil them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>

namespace archive_fixtures {
struct Entry {
  std::string name;
  std::string contents;
  zip_uint32_t mode = S_IFREG | 0644;
  zip_int32_t method = ZIP_CM_DEFLATE;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The bytes of a zip holding `entries`, written by libzip; empty on failure.
inline std::string Zip(const std::vector<Entry>& entries) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("troupe-archive-" + std::to_string(::getpid()) + ".zip");
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return "";
  for (const Entry& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) {
      zip_discard(archive);
      return "";
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.method, 0);
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     entry.mode << 16);
  }
  if (zip_close(archive) != 0) return "";
  std::string bytes = ReadAll(path);
  std::filesystem::remove(path);
  return bytes;
}

inline void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

inline uint16_t Get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Rewrites, in the local header and the central directory alike, the
// uncompressed size libzip recorded for `name` (so the archive stays
// consistent and only the size lies).
inline std::string WithDeclaredSize(std::string bytes, const std::string& name, uint32_t size) {
  for (size_t at = 0; at + 46 < bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\3\4") == 0 && bytes.compare(at + 30, name.size(), name) == 0 &&
        Get16(bytes, at + 26) == name.size()) {
      Put32(bytes, at + 22, size);
    }
    if (bytes.compare(at, 4, "PK\1\2") == 0 && bytes.compare(at + 46, name.size(), name) == 0 &&
        Get16(bytes, at + 28) == name.size()) {
      Put32(bytes, at + 24, size);
    }
  }
  return bytes;
}

// Replaces every occurrence of `from` with `to` (same length): names in both headers.
inline std::string Renamed(std::string bytes, const std::string& from, const std::string& to) {
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
    bytes.replace(at, to.size(), to);
  }
  return bytes;
}

// A small game: the configuration and one empty scene.
inline const std::vector<Entry>& SmallGame() {
  static const std::vector<Entry> game = {
      {"resources/game.config", R"({"initial_scene": "main"})"},
      {"resources/scenes/main.scene", R"({"actors": []})"}};
  return game;
}
}  // namespace archive_fixtures
