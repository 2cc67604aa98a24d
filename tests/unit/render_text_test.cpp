#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <lua.hpp>

#include "base/renderer.h"
#include "render/text_draw.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace fs = std::filesystem;

namespace {
// Draws into an off-screen surface from a temporary game folder that holds the
// test font, and puts the working directory and renderer back afterwards.
class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_directory_ = fs::current_path();
    directory_ = fs::temp_directory_path() / ("troupe_text_cache_" + std::to_string(getpid()));
    fs::create_directories(directory_ / "resources/fonts");
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() /
                      "games/text_layers/resources/fonts/DejaVuSans.ttf",
                  directory_ / "resources/fonts/DejaVuSans.ttf",
                  fs::copy_options::overwrite_existing);
    fs::current_path(directory_);
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface_, nullptr);
    SetSdlRenderer(SDL_CreateSoftwareRenderer(surface_));
    ASSERT_NE(SdlRenderer(), nullptr);
  }
  void TearDown() override {
    ClearTextQueue();
    fs::current_path(previous_directory_);
    fs::remove_all(directory_);
    // The renderer and its surface stay alive: the text cache keeps textures
    // made on them for the rest of the process, as the engine does.
    SetSdlRenderer(nullptr);
  }

  fs::path previous_directory_;
  fs::path directory_;
  SDL_Surface* surface_ = nullptr;
};
}  // namespace

TEST_F(TextCacheTest, OneTexturePerDistinctTextFontSizeAndColour) {
  const size_t fonts_before = FontCount();
  const size_t textures_before = TextTextureCount();
  for (int frame = 0; frame < 5; ++frame) {
    Text::Draw("cached", 0, 0, "DejaVuSans", 16, 0, 0, 0, 255);
    DrawText();
  }
  EXPECT_EQ(TextTextureCount(), textures_before + 1);
  EXPECT_EQ(FontCount(), fonts_before + 1);

  // Another colour: another texture. Size 16.9 is size 16: same font, same texture.
  Text::Draw("cached", 0, 0, "DejaVuSans", 16, 255, 0, 0, 255);
  Text::Draw("cached", 5, 5, "DejaVuSans", 16.9f, 0, 0, 0, 255);
  DrawText();
  EXPECT_EQ(TextTextureCount(), textures_before + 2);
  EXPECT_EQ(FontCount(), fonts_before + 1);

  // Size 24 opens the font a second time.
  Text::Draw("cached", 0, 0, "DejaVuSans", 24, 0, 0, 0, 255);
  DrawText();
  EXPECT_EQ(FontCount(), fonts_before + 2);
  EXPECT_EQ(TextTextureCount(), textures_before + 3);
}

// "x" in the font my_font and "x_my" in the font font, same size and colour,
// are two texts: the second is rendered, not taken from the first.
TEST_F(TextCacheTest, TextAndFontNamesDoNotRunTogether) {
  for (const char* name : {"my_font", "font"}) {
    fs::copy_file("resources/fonts/DejaVuSans.ttf",
                  std::string("resources/fonts/") + name + ".ttf");
  }
  const size_t textures_before = TextTextureCount();
  Text::Draw("x", 0, 0, "my_font", 16, 0, 0, 0, 255);
  DrawText();
  Text::Draw("x_my", 0, 0, "font", 16, 0, 0, 0, 255);
  DrawText();
  EXPECT_EQ(TextTextureCount(), textures_before + 2);
}

TEST_F(TextCacheTest, ClearedQueueDrawsNothing) {
  const size_t textures_before = TextTextureCount();
  Text::Draw("dropped by a scene change", 0, 0, "DejaVuSans", 16, 0, 0, 0, 255);
  ClearTextQueue();
  DrawText();
  EXPECT_EQ(TextTextureCount(), textures_before);
}

TEST_F(TextCacheTest, ScriptArgumentsConvertInOrder) {
  lua_State* L = luaL_newstate();
  luab::EnableExceptions(L);
  RegisterTextApi(L);
  auto run = [L](const char* code) {
    if (luaL_loadstring(L, code) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      std::string message = luab::ErrorText(L, -1);
      lua_pop(L, 1);
      return message;
    }
    return std::string();
  };
  const size_t textures_before = TextTextureCount();
  // A number is drawn as its Lua text; a long text drawn every frame is one texture.
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(run("Text.Draw(42, 10.7, -3.2, 'DejaVuSans', 16.9, 300, 0, 0, 255)"
                  " Text.Draw('a text longer than a short string buffer', 0, 0, 'DejaVuSans',"
                  " 16, 0, 0, 0, 255)"),
              "");
    DrawText();
  }
  EXPECT_EQ(TextTextureCount(), textures_before + 2);
  // The first bad argument is reported, before the font (which does not exist) is looked up.
  EXPECT_THAT(run("Text.Draw('t', 0, 0, 'NoSuchFont', nil, {}, 0, 0, 0)"),
              ::testing::EndsWith("bad argument #5 to 'Draw' (number expected, got nil)"));
  lua_close(L);
}

// Past its budget the cache drops the least recently drawn textures; a dropped
// text drawn again is rendered again with the same pixels.
TEST_F(TextCacheTest, BudgetEvictsLeastRecentlyDrawnAndRedrawsTheSame) {
  auto draw = [this](const char* content) {
    SDL_FillRect(surface_, nullptr, 0);
    Text::Draw(content, 2, 2, "DejaVuSans", 16, 255, 255, 255, 255);
    DrawText();
    const auto* pixels = static_cast<const Uint8*>(surface_->pixels);
    return std::string(pixels, pixels + surface_->pitch * surface_->h);
  };
  ReloadFonts();  // drops every text, the last drawn too: earlier tests in this process left some
  ASSERT_EQ(TextTextureCount(), 0u);
  const std::string first = draw("one");
  const size_t one_text = TextTextureBytes();  // the only texture now
  ASSERT_GT(one_text, 0u);
  SetTextTextureBudget(one_text * 2);  // room for about two texts of this size

  for (const char* content : {"two", "six", "ten", "two", "six"}) draw(content);
  EXPECT_LE(TextTextureBytes(), one_text * 2);
  EXPECT_LE(TextTextureCount(), 2u);

  // "one" was evicted long ago: drawn again, it looks the same.
  EXPECT_EQ(draw("one"), first);
  EXPECT_LE(TextTextureBytes(), one_text * 2);
  SetTextTextureBudget(kTextTextureBudgetBytes);
}

// A line too long to render whole is rendered where the window can show it,
// with the same pixels: drawn both ways at many places (part off the left edge,
// off the right, off both), the window holds the same picture.
TEST_F(TextCacheTest, LongLinesDrawOnlyTheVisiblePartWithTheSamePixels) {
  SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 300, 60, 32, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(wide, nullptr);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(wide));
  SetOutputSize(300, 60);
  const std::string line =
      "AVAVAV To Wa LT Yo. jWWWWW fi fl ffi AVAVAVAV Te; the quick brown fox jumps over the "
      "lazy dog, 0123456789 (jj) [Tj] {VA} ~~~ WAVE after WAVE 'quoted' \"double\" @#%&*";
  // Black over white: what the text covers, as a mask.
  auto draw = [&](int64_t max_whole_pixels, int x, int y, int size) {
    SetMaxWholeTextPixels(max_whole_pixels);
    SDL_SetRenderDrawColor(SdlRenderer(), 255, 255, 255, 255);
    SDL_RenderClear(SdlRenderer());
    // Another colour each way, so that neither way reuses the other's texture.
    Text::Draw(line, static_cast<float>(x), static_cast<float>(y), "DejaVuSans",
               static_cast<float>(size), 0, 0, max_whole_pixels > 100000 ? 0 : 1, 255);
    DrawText();
    std::string mask(static_cast<size_t>(wide->w) * wide->h, '.');
    for (int row = 0; row < wide->h; ++row) {
      const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(wide->pixels) + row * wide->pitch);
      for (int column = 0; column < wide->w; ++column) {
        if (pixels[column] != 0xFFFFFFFFu) mask[static_cast<size_t>(row) * wide->w + column] = '#';
      }
    }
    return mask;
  };
  int compared = 0;
  for (int size : {16, 37}) {
    for (int x : {0, 13, 250, -1, -97, -400, -1234, -2500}) {
      for (int y : {0, 20, -10}) {
        const std::string whole = draw(int64_t{1} << 40, x, y, size);
        const std::string part = draw(1000, x, y, size);
        EXPECT_EQ(part, whole) << "size " << size << " x " << x << " y " << y;
        if (whole.find('#') != std::string::npos) ++compared;
      }
    }
  }
  EXPECT_GT(compared, 30);  // most of the cases show some text
  SetMaxWholeTextPixels(kMaxWholeTextPixels);
  SetSdlRenderer(nullptr);
}
