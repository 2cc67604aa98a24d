// The game file layer answers alike from a game folder and from its archive,
// and names nothing outside the game. This file is built twice: into the unit
// tests, against the native layer, and into game_files_web_test, against the
// web build's layer, so both keep the same rules.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_archive.h"
#include "base/game_files.h"
#include "../archive_fixtures.h"

namespace fs = std::filesystem;

namespace {
using namespace archive_fixtures;

struct PathCase {
  std::string path;
  GameFileKind kind;
  std::string contents;  // of a regular file
};

const std::vector<PathCase> kPaths = {
    {"resources", GameFileKind::kFolder, ""},
    {"resources/", GameFileKind::kFolder, ""},
    {"resources/game.config", GameFileKind::kRegularFile, "{}"},
    {"resources/images", GameFileKind::kFolder, ""},
    {"resources/images/a.png", GameFileKind::kRegularFile, "png bytes"},
    {"resources/images/a.png/", GameFileKind::kNone, ""},
    {"resources/missing.png", GameFileKind::kNone, ""},
    {"resources/images/../game.config", GameFileKind::kNone, ""},
    {"resources/./game.config", GameFileKind::kNone, ""},
    {"../resources/game.config", GameFileKind::kNone, ""},
    {"/resources/game.config", GameFileKind::kNone, ""},
    {"resources\\game.config", GameFileKind::kNone, ""},
    {"resources/c:game.config", GameFileKind::kNone, ""},
};

void ExpectTheGame(const std::string& source) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(source + ": " + c.path);
    EXPECT_EQ(GameFileKindOf(c.path), c.kind);
    std::string bytes;
    EXPECT_EQ(ReadGameFile(c.path, bytes), c.kind == GameFileKind::kRegularFile);
    EXPECT_EQ(bytes, c.contents);
  }
  std::vector<std::string> names = ListGameFolder("resources");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"game.config", "images"})) << source;
  EXPECT_EQ(ListGameFolder("resources/images/"), std::vector<std::string>{"a.png"}) << source;
  EXPECT_TRUE(ListGameFolder("resources/game.config").empty()) << source;

  // A stream reads, seeks and ends as a file does.
  FILE* file = OpenGameFile("resources/images/a.png");
  ASSERT_NE(file, nullptr) << source;
  char read[4] = {};
  ASSERT_EQ(std::fseek(file, 4, SEEK_SET), 0);
  EXPECT_EQ(std::fread(read, 1, sizeof(read), file), 4u);
  EXPECT_EQ(std::string(read, 4), "byte");
  EXPECT_EQ(std::fseek(file, -2, SEEK_END), 0);
  EXPECT_EQ(std::fread(read, 1, sizeof(read), file), 2u);
  EXPECT_EQ(std::string(read, 2), "es");
  std::fclose(file);
}
}  // namespace

// Both sources in one test, in this order: once an archive is used it serves
// the rest of the process.
TEST(GameFiles, AFolderAndItsArchiveAnswerAlike) {
  const fs::path previous = fs::current_path();
  const fs::path game = fs::temp_directory_path() / ("troupe-game-files-" + std::to_string(::getpid()));
  fs::remove_all(game);
  fs::create_directories(game / "resources/images");
  std::ofstream(game / "resources/game.config") << "{}";
  std::ofstream(game / "resources/images/a.png") << "png bytes";
  fs::current_path(game);
  ExpectTheGame("folder");

  const std::string zip = Zip({{"resources/game.config", "{}"}, {"resources/images/a.png", "png bytes"}});
  const fs::path archive = game / "game.troupe";
  std::ofstream(archive, std::ios::binary) << zip;
  ASSERT_EQ(CheckGameArchive({archive.string()}), "");
  std::string problem;
  ASSERT_TRUE(UseGameArchive({archive.string()}, problem)) << problem;
  fs::remove_all(game / "resources");  // only the archive can answer now
  EXPECT_TRUE(GameRunsFromArchive());
  ExpectTheGame("archive");

  fs::current_path(previous);
  fs::remove_all(game);
}
