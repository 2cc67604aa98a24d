// troupe --pack: one archive per game folder, the same bytes every time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <zip.h>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {
// One archive entry as libzip reports it: its name, its modification time broken down in this
// process's time zone, and its external attributes, whose upper 16 bits the test reads as a Unix
// file mode.
struct Listed {
  std::string name;
  std::tm time{};
  zip_uint32_t mode = 0;
};

// The archive's entries as libzip reads them.
std::vector<Listed> List(const fs::path& archive_path) {
  int error = 0;
  // ZIP_CHECKCONS makes the open also check the archive's consistency, so a malformed archive
  // fails the expectation below, and the function then returns no entries.
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(archive, nullptr) << archive_path;
  std::vector<Listed> entries;
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    Listed entry{stat.name};
    localtime_r(&stat.mtime, &entry.time);
    zip_uint8_t system = 0;
    // The operating-system byte is read but never checked; only the attribute word is kept.
    zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &entry.mode);
    entries.push_back(entry);
  }
  zip_discard(archive);
  return entries;
}

// The paths of the regular files under the game's resources/ folder, relative to the game folder
// and with '/' separators, sorted in byte order, which is the order the archive's entries must
// follow.
std::vector<std::string> FilesUnder(const fs::path& game) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(game / "resources")) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), game).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(Pack, TheSameFolderGivesTheSameBytesWithSortedEntriesAndFixedTimes) {
  const fs::path demo = fs::path(TROUPE_EXAMPLES_DIR) / "demo";
  // The trailing slash must not change the archive's name, which still comes from the folder, so
  // demo.troupe.
  GameRun first = RunGame("pack_output", {.args = {"--pack", demo.string() + "/"}});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.out, "packed " + std::to_string(FilesUnder(demo).size()) + " files into demo.troupe\n");
  // Another copy of the folder, with new file times, packed in another time zone.
  GameRun second = PrepareGame("../../examples/demo", {.copy_to = "game"});
  // A fresh copy gets new file times, and packing it under another TZ must still give
  // byte-identical output, so neither file times nor the time zone may reach the archive.
  second = RerunGame(second, {.env = {{"TZ", "Pacific/Auckland"}},
                              .args = {"--pack", "game", "-o", "again.troupe"}});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const std::string bytes = first.ReadFile("demo.troupe");
  EXPECT_TRUE(bytes == second.ReadFile("again.troupe")) << "the two archives differ";

  const std::vector<Listed> entries = List(first.dir / "demo.troupe");
  std::vector<std::string> names;
  for (const Listed& entry : entries) {
    names.push_back(entry.name);
    // 1980-01-01 00:00, the earliest time a zip holds, as read in this time zone.
    EXPECT_EQ(entry.time.tm_year, 80) << entry.name;
    EXPECT_EQ(entry.time.tm_yday, 0) << entry.name;
    EXPECT_EQ(entry.time.tm_hour * 60 + entry.time.tm_min, 0) << entry.name;
    // Every entry must carry a regular file's type with permissions 0644, whatever the files on
    // disk have.
    EXPECT_EQ(entry.mode >> 16, static_cast<zip_uint32_t>(S_IFREG | 0644)) << entry.name;
  }
  EXPECT_EQ(names, FilesUnder(demo));  // resources/ only, in byte order
}

TEST(Pack, WhatCannotBePackedIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    std::string message;  // after the game folder's path
  };
  const std::vector<Case> cases = {
      {"no resources", [](const fs::path& game) { fs::remove_all(game / "resources"); },
       " holds no game (no resources/ folder)\n"},
      {"a FIFO", [](const fs::path& game) { MakeFifo(game / "resources/pipe"); },
       "/resources/pipe: not a regular file\n"},
      {"a link to a folder",
       [](const fs::path& game) { fs::create_directory_symlink("/etc", game / "resources/etc"); },
       "/resources/etc: a link to a folder\n"},
  };
  for (const Case& c : cases) {
    // Each case packs a fresh copy of the game, placed at "game" and altered by its prepare step.
    GameRunOptions options{.args = {"--pack", "game"}, .copy_to = "game", .prepare = c.prepare};
    GameRun run = RunGame("storage_saves", options);
    EXPECT_EQ(run.exit_code, 2) << c.what;
    // A message starting with a space refuses the whole folder, e.g. "troupe: game holds no game
    // (no resources/ folder)"; the others name a path inside it, e.g. "troupe: cannot pack
    // game/resources/pipe: not a regular file".
    const std::string prefix = c.message[0] == ' ' ? "troupe: game" : "troupe: cannot pack game";
    EXPECT_EQ(run.err, prefix + c.message) << c.what;
    // A refused pack must leave no partial archive behind.
    EXPECT_FALSE(fs::exists(run.dir / "game.troupe")) << c.what;
  }
}
