#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "app/golden_check.h"

// Golden frames are written through a temporary file renamed over the old one
// only when complete: a failure leaves the previous golden frame whole.
namespace {
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GoldenWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "troupe_golden_write_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Noise compresses badly, so the PNG is several kilobytes.
    picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(picture, nullptr);
    uint32_t seed = 12345;
    auto* bytes = static_cast<uint8_t*>(picture->pixels);
    for (int i = 0; i < picture->pitch * picture->h; ++i) {
      seed = seed * 1664525u + 1013904223u;
      bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
    golden = folder / "frame_00010.png";
    std::ofstream(golden, std::ios::binary) << "the previous golden frame";
  }
  void TearDown() override {
    SDL_FreeSurface(picture);
    fs::remove_all(folder);
  }
  // Everything in the folder, so that a left-over temporary file shows.
  std::string Listing() const {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  fs::path folder;
  fs::path golden;
  SDL_Surface* picture = nullptr;
};

TEST_F(GoldenWriteTest, ReplacesTheFileWhenComplete) {
  std::string problem;
  ASSERT_TRUE(WriteGoldenFrame(picture, golden, problem)) << problem;
  EXPECT_EQ(Listing(), "frame_00010.png ");
  SDL_Surface* read = IMG_Load(golden.c_str());
  ASSERT_NE(read, nullptr) << IMG_GetError();
  EXPECT_EQ(read->w, 64);
  EXPECT_EQ(read->h, 64);
  SDL_FreeSurface(read);
}

// A disk that fills during the write (a file may not grow beyond 1000 bytes).
TEST_F(GoldenWriteTest, AFailedWriteKeepsThePreviousFile) {
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto* previous_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = previous;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string problem;
  const bool written = WriteGoldenFrame(picture, golden, problem);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(problem, "File too large");
  EXPECT_EQ(Slurp(golden), "the previous golden frame");
  EXPECT_EQ(Listing(), "frame_00010.png ");
}

// A golden path that is a FIFO or a device is left alone (writing /dev/full
// used to report success); a link to a regular file stays a link.
TEST_F(GoldenWriteTest, OnlyRegularFilesAreReplaced) {
  std::string problem;
  const fs::path fifo = folder / "frame_00020.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(WriteGoldenFrame(picture, fifo, problem));
  EXPECT_EQ(problem, "not a regular file");
  EXPECT_TRUE(fs::is_fifo(fifo));

  const fs::path full = folder / "frame_00030.png";
  fs::create_symlink("/dev/full", full);
  EXPECT_FALSE(WriteGoldenFrame(picture, full, problem));
  EXPECT_EQ(problem, "not a regular file");
  EXPECT_EQ(fs::read_symlink(full), "/dev/full");

  const fs::path link = folder / "frame_00040.png";
  fs::create_symlink(golden, link);
  ASSERT_TRUE(WriteGoldenFrame(picture, link, problem)) << problem;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Slurp(golden), "the previous golden frame");
}
}  // namespace
