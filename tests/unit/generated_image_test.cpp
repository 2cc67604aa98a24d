#include <gtest/gtest.h>

#include <utility>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "base/renderer.h"
#include "render/draw_passes.h"
#include "render/draw_queues.h"
#include "render/image_cache.h"
#include "render/image_calls.h"

namespace {
SDL_Surface* FilledSurface(int width, int height, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
  return surface;
}

SDL_Color PixelAt(SDL_Surface* surface, int x, int y) {
  const Uint32 value =
      static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
  SDL_Color color;
  SDL_GetRGBA(value, surface->format, &color.r, &color.g, &color.b, &color.a);
  return color;
}

// An image made in memory draws by its name, with no file behind it; a second
// registration under the same name changes nothing.
TEST(GeneratedImage, DrawsByNameAndTheFirstRegistrationStays) {
  SDL_Surface* target = FilledSurface(16, 16, 0, 0, 0);
  SetSdlRenderer(SDL_CreateSoftwareRenderer(target));
  ASSERT_NE(SdlRenderer(), nullptr);

  SDL_Surface* red = FilledSurface(3, 2, 255, 0, 0);
  SDL_Surface* green = FilledSurface(5, 5, 0, 255, 0);
  EXPECT_FALSE(IsImageCached("generated_for_test"));
  RegisterGeneratedImage("generated_for_test", red);
  RegisterGeneratedImage("generated_for_test", green);
  SDL_FreeSurface(red);
  SDL_FreeSurface(green);
  EXPECT_TRUE(IsImageCached("generated_for_test"));
  EXPECT_EQ(Image::GetSize("generated_for_test"), glm::vec2(3.0f, 2.0f));

  Image::DrawUI("generated_for_test", 1, 1);
  DrawUIImages();
  EXPECT_TRUE(QueuedUIImages().empty());
  // Red covers x 1..3, y 1..2; around it the target keeps its black.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{3, 2}}) {
    const SDL_Color color = PixelAt(target, x, y);
    EXPECT_EQ(color.r, 255) << x << "," << y;
    EXPECT_EQ(color.g, 0) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 1}, std::pair{1, 3}}) {
    const SDL_Color color = PixelAt(target, x, y);
    EXPECT_EQ(color.r, 0) << x << "," << y;
    EXPECT_EQ(color.g, 0) << x << "," << y;
  }
  // The renderer and its surface stay alive: the image cache keeps the texture
  // for the rest of the process, as the engine does.
  SetSdlRenderer(nullptr);
}
}  // namespace
