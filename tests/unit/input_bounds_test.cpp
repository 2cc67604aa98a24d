#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "helper/replay_file.h"
#include "render/image_header.h"

namespace {
// A line longer than kMaxReplayLineBytes is skipped whole, like any invalid
// line; the lines around it still count, and a line of exactly the bound does.
TEST(ReplayBounds, LongLinesAreSkipped) {
  const std::string at_bound = "2;" + std::string(Helper::kMaxReplayLineBytes - 8, ';') + "768,4";
  const std::string over_bound = "3;768,4" + std::string(Helper::kMaxReplayLineBytes, ';');
  ASSERT_EQ(at_bound.size(), Helper::kMaxReplayLineBytes - 1);
  std::istringstream in("1;768,4\n" + at_bound + ";\n" + over_bound + "\n4;768,4");
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(in, replay);
  ASSERT_EQ(replay.size(), 3u);
  EXPECT_EQ(replay.count(1), 1u);
  EXPECT_EQ(replay.count(2), 1u);
  EXPECT_EQ(replay.count(3), 0u);
  EXPECT_EQ(replay.count(4), 1u);
  EXPECT_EQ(replay[2].size(), 1u);
}

// A long line without any line break at all is skipped too.
TEST(ReplayBounds, EndlessLineWithoutBreak) {
  std::istringstream in("5;768,4" + std::string(3 * Helper::kMaxReplayLineBytes, 'x'));
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(in, replay);
  EXPECT_TRUE(replay.empty());
}

struct HeaderCase {
  std::string what;
  std::string bytes;
  bool known;
  std::string type;
  int64_t width, height;
};

// Sizes as each format's header declares them, read without decoding; for a
// GIF the largest of its screen and every frame.
TEST(ImageHeader, DeclaredSizes) {
  const std::string png_signature = "\x89PNG\r\n\x1a\n";
  const std::string be_size = std::string("\x00\x0F\x42\x40", 4) + std::string("\x00\x00\x00\x02", 4);
  const std::string bmp = "BM" + std::string(16, '\0') + std::string("\x10\x00\x00\x00", 4) +
                          std::string("\xF8\xFF\xFF\xFF", 4);  // 16 wide, -8 (top-down) high
  const std::string jpeg = std::string("\xFF\xD8", 2) + std::string("\xFF\xE0\x00\x04\x00\x00", 6) +
                           std::string("\xFF\xC0\x00\x0B\x08\x01\x2C\x00\xC8", 9);  // 200 x 300
  // GIF: a 16 x 16 screen, then frames of their own sizes (colour tables and a
  // data block holding ',' bytes to step over on the way).
  const std::string gif_screen = std::string("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13) +
                                 std::string(6, '\0') +  // global colour table of 2
                                 std::string("!\xF9\x04\x00\x00\x00\x00\x00", 8);
  auto gif_frame = [](int width, int height) {
    return std::string(",\0\0\0\0", 5) + char(width & 0xFF) + char(width >> 8) +
           char(height & 0xFF) + char(height >> 8) + std::string("\x80", 1) +
           std::string(6, '\0') + std::string("\x02\x04,,,,\x00", 7);
  };
  const std::string bmp_core = "BM" + std::string(12, '\0') + std::string("\x0C\0\0\0", 4) +
                               std::string("\x28\x00\x1E\x00\x01\x00\x18\x00", 8);  // 40 x 30
  const HeaderCase cases[] = {
      {"png", png_signature + std::string("\x00\x00\x00\x0D", 4) + "IHDR" + be_size, true, "PNG", 1000000, 2},
      {"bmp", bmp, true, "BMP", 16, 8},
      {"gif", std::string("GIF89a\x40\x00\x20\x00\x00\x00\x00", 13), true, "GIF", 64, 32},
      {"gif frame larger than its screen", gif_screen + gif_frame(20000, 20000) + ";", true, "GIF", 20000, 20000},
      {"gif second frame wider", gif_screen + gif_frame(8, 8) + gif_frame(300, 5) + ";", true, "GIF", 300, 16},
      {"gif frames after stray bytes", gif_screen + "xyz" + gif_frame(9, 40000) + ";", true, "GIF", 16, 40000},
      {"gif cut short in a frame", gif_screen + gif_frame(70, 2).substr(0, 14), true, "GIF", 70, 16},
      {"bmp with the 12-byte header", bmp_core, true, "BMP", 40, 30},
      {"qoi", "qoif" + std::string("\x00\x00\x40\x01", 4) + std::string("\x00\x00\x00\x03", 4), true, "QOI", 16385, 3},
      {"jpeg", jpeg, true, "JPG", 200, 300},
      {"jpeg cut short", std::string("\xFF\xD8\xFF\xE0\x00\x10", 6), false, "", 0, 0},
      {"png cut short", png_signature + "\x00", false, "", 0, 0},
      {"text", "hello, world, this is not an image", false, "", 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SDL_RWops* file = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
    ImageHeader header;
    EXPECT_EQ(ReadImageHeader(file, header), c.known) << c.what;
    EXPECT_EQ(SDL_RWtell(file), 0) << c.what;  // back at the start for the decoder
    if (c.known) {
      EXPECT_EQ(std::string(header.type), c.type) << c.what;
      EXPECT_EQ(header.width, c.width) << c.what;
      EXPECT_EQ(header.height, c.height) << c.what;
    }
    SDL_RWclose(file);
  }
}
}  // namespace
