#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "base/renderer.h"
#include "render/image_cache.h"
#include "render/text_draw.h"

// The image and font caches: one entry per file (and size), whatever the name
// it is asked by, bounded by a budget; what goes is loaded again the same.
namespace {
namespace fs = std::filesystem;

class ResourceCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_directory_ = fs::current_path();
    directory_ = fs::temp_directory_path() / ("troupe_resource_cache_" + std::to_string(getpid()));
    fs::create_directories(directory_ / "resources/images");
    fs::create_directories(directory_ / "resources/fonts");
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() /
                      "games/text_layers/resources/fonts/DejaVuSans.ttf",
                  directory_ / "resources/fonts/DejaVuSans.ttf");
    // 64 x 32 images, each of two colours, so that a reload shows its pixels.
    for (const auto& [name, left, right] :
         {std::tuple{"named", 0xFF0000FFu, 0x00FF00FFu}, std::tuple{"first", 0x0000FFFFu, 0xFFFF00FFu},
          std::tuple{"second", 0xFF00FFFFu, 0x00FFFFFFu}}) {
      SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA8888);
      SDL_Rect half{0, 0, 32, 32};
      SDL_FillRect(image, &half, left);
      half.x = 32;
      SDL_FillRect(image, &half, right);
      IMG_SavePNG(image, (directory_ / "resources/images" / (std::string(name) + ".png")).c_str());
      SDL_FreeSurface(image);
    }
    fs::current_path(directory_);
    TTF_Init();
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA8888);
    SetSdlRenderer(SDL_CreateSoftwareRenderer(target_));
    ASSERT_NE(SdlRenderer(), nullptr);
  }
  void TearDown() override {
    SetImageCacheBudget(kImageCacheBudgetBytes);
    SetFontCacheBudget(kFontCacheBudget);
    fs::current_path(previous_directory_);
    fs::remove_all(directory_);
    SetSdlRenderer(nullptr);
  }
  // What the texture of `name` draws, as bytes.
  std::string Drawn(const std::string& name) {
    SDL_FillRect(target_, nullptr, 0);
    SDL_RenderCopy(SdlRenderer(), GetImage(name), nullptr, nullptr);
    SDL_RenderFlush(SdlRenderer());
    const auto* pixels = static_cast<const char*>(target_->pixels);
    return std::string(pixels, pixels + target_->pitch * target_->h);
  }

  fs::path previous_directory_;
  fs::path directory_;
  SDL_Surface* target_ = nullptr;
};

TEST_F(ResourceCacheTest, NamesOfOneFileShareOneEntry) {
  const size_t images = ImageCacheCount();
  SDL_Texture* texture = GetImage("named");
  EXPECT_EQ(GetImage("/named"), texture);
  EXPECT_EQ(GetImage("//named"), texture);
  EXPECT_EQ(ImageCacheCount(), images + 1);
  EXPECT_TRUE(IsImageCached("///named"));

  const size_t fonts = FontCount();
  TTF_Font* font = GetFont("DejaVuSans", 16);
  EXPECT_EQ(GetFont("/DejaVuSans", 16), font);
  EXPECT_NE(GetFont("DejaVuSans", 17), font);
  EXPECT_EQ(FontCount(), fonts + 2);
  // Sizes that are not opened are not kept.
  for (int size : {0, -1, -400, 1001, 5000}) EXPECT_EQ(GetFont("DejaVuSans", size), nullptr);
  EXPECT_EQ(FontCount(), fonts + 2);
}

// Past the budget, the trim lets the least recently drawn files go (the most
// recent stays); drawn again, an image is loaded again with the same pixels.
TEST_F(ResourceCacheTest, TrimKeepsTheBudgetAndReloadsTheSame) {
  const std::string first = Drawn("first");
  const std::string second = Drawn("second");
  ASSERT_TRUE(first != second);
  SetImageCacheBudget(1);
  TrimImageCache();
  EXPECT_EQ(ImageCacheCount(), 1u);
  EXPECT_FALSE(IsImageCached("first"));
  EXPECT_TRUE(IsImageCached("second"));
  EXPECT_TRUE(Drawn("first") == first);
  TrimImageCache();
  EXPECT_TRUE(IsImageCached("first"));
  EXPECT_FALSE(IsImageCached("second"));
  EXPECT_TRUE(Drawn("second") == second);

  for (int size = 10; size < 20; ++size) ASSERT_NE(GetFont("DejaVuSans", size), nullptr);
  SetFontCacheBudget(3);
  TrimFontCache();
  EXPECT_EQ(FontCount(), 3u);
  ASSERT_NE(GetFont("DejaVuSans", 10), nullptr);  // opened again
  EXPECT_EQ(FontCount(), 4u);
}
}  // namespace
