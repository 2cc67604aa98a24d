#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/game_folder.h"

namespace {
TEST(GameFolder, ResourcePathJoinsFolderNameAndExtension) {
  EXPECT_EQ(GameFolder::ResourcePath(GameFolder::kScenes, "main"), "resources/scenes/main.scene");
  EXPECT_EQ(GameFolder::ResourcePath(GameFolder::kImages, "ui/heart"), "resources/images/ui/heart.png");
  EXPECT_EQ(GameFolder::ResourcePath(GameFolder::kFonts, "Sans"), "resources/fonts/Sans.ttf");
  // An absolute name stays under the folder.
  EXPECT_EQ(GameFolder::ResourcePath(GameFolder::kFonts, "/tmp/x"), "resources/fonts//tmp/x.ttf");
}

// Frame files are "frame_" + at least five digits + the suffix; only a name
// written exactly that way names a frame, so that no two names mean one frame.
TEST(GameFolder, FrameFileNamesReadBackOnlyAsWritten) {
  EXPECT_EQ(GameFolder::FrameFileName(0, ".bmp"), "frame_00000.bmp");
  EXPECT_EQ(GameFolder::FrameFileName(38, ".png"), "frame_00038.png");
  EXPECT_EQ(GameFolder::FrameFileName(123456, "_diff.png"), "frame_123456_diff.png");
  EXPECT_EQ(GameFolder::FrameFileName(2147483647, ".png"), "frame_2147483647.png");
  struct Case {
    const char* name;
    std::optional<int32_t> frame;
  };
  const Case cases[] = {
      {"frame_00038.png", 38},
      {"frame_123456.png", 123456},
      {"frame_2147483647.png", 2147483647},
      {"frame_2147483648.png", std::nullopt},   // beyond 32 bits
      {"frame_99999999999.png", std::nullopt},  // eleven digits
      {"frame_0038.png", std::nullopt},         // fewer than five digits
      {"frame_000038.png", std::nullopt},       // a zero too many
      {"frame_00038_diff.png", std::nullopt},   // a difference picture
      {"frame_00038.bmp", std::nullopt},
      {"frame_-0038.png", std::nullopt},
      {"frame_+0038.png", std::nullopt},
      {"Frame_00038.png", std::nullopt},
      {"frame_.png", std::nullopt},
      {"frame_00038.png.png", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameFolder::FrameOfFileName(c.name, ".png"), c.frame) << c.name;
  }
}
}  // namespace
