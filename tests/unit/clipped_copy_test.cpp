#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "render/clipped_copy.h"
#include "render/image_pixels.h"

// The clipped copy path must give the very pixels the software renderer gives
// on its own. Each case draws one copy with SDL_RenderCopyEx onto one surface
// and through the clipped path (forced, whatever the size) onto another, over
// the same patterned background, and compares every pixel.
namespace {
constexpr int kWindowW = 64;
constexpr int kWindowH = 48;
constexpr size_t source_pitch_pixels = kWindowW;

SDL_Surface* source_pixels = nullptr;  // the pixels of the case's texture
int64_t last_temporary_pixels = 0;     // of the last clipped draw

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

Target MakeTarget() {
  Target target;
  target.surface = SDL_CreateRGBSurfaceWithFormat(0, kWindowW, kWindowH, 32, SDL_PIXELFORMAT_RGB888);
  target.renderer = SDL_CreateSoftwareRenderer(target.surface);
  return target;
}

void PaintBackground(const Target& target) {
  SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_NONE);
  SDL_RenderSetScale(target.renderer, 1.0f, 1.0f);
  for (int y = 0; y < kWindowH; ++y) {
    SDL_SetRenderDrawColor(target.renderer, static_cast<Uint8>(y * 5), static_cast<Uint8>(255 - y * 3), 90, 255);
    SDL_RenderDrawLine(target.renderer, 0, y, kWindowW - 1, y);
  }
}

struct Case {
  Uint32 format;
  int texture_w, texture_h;
  SDL_Rect destination;
  double angle;
  SDL_Point center;
  SDL_RendererFlip flip;
  float zoom;
  Uint8 r, g, b, a;
};

std::string Describe(const Case& c) {
  std::ostringstream text;
  text << SDL_GetPixelFormatName(c.format) << " " << c.texture_w << "x" << c.texture_h << " dst "
       << c.destination.x << "," << c.destination.y << " " << c.destination.w << "x" << c.destination.h
       << " angle " << c.angle << " center " << c.center.x << "," << c.center.y << " flip " << c.flip
       << " zoom " << c.zoom << " mod " << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
  return text.str();
}

// Draws the case on `target`, of the whole texture or of its `part`;
// `clipped` picks the path. Returns the pixels.
std::string Draw(const Target& target, const Case& c, bool clipped, const SDL_Rect* part = nullptr) {
  PaintBackground(target);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target.renderer, source_pixels);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderSetScale(target.renderer, c.zoom, c.zoom);
  if (clipped) {
    // Its pixels are kept for the run, by texture, as a generated image's are;
    // so the texture stays too, and its address is never reused.
    KeepGeneratedPixels(texture, source_pixels);
    last_temporary_pixels =
        CopyTemporaryPixels(target.renderer, texture, c.destination, c.angle, c.center, c.flip);
    if (part != nullptr) {
      ClippedRenderCopyEx(target.renderer, texture, part, c.destination, c.angle, c.center, c.flip, 0);
    } else {
      ClippedRenderCopyEx(target.renderer, texture, c.destination, c.angle, c.center, c.flip, 0);
    }
  } else {
    SDL_RenderCopyEx(target.renderer, texture, part, &c.destination, c.angle, &c.center, c.flip);
  }
  SDL_RenderFlush(target.renderer);
  if (!clipped) SDL_DestroyTexture(texture);
  return std::string(static_cast<const char*>(target.surface->pixels),
                     static_cast<size_t>(target.surface->pitch) * kWindowH);
}

TEST(CopyClip, VisiblePixelsMatchTheWholeCopy) {
  const Target old_path = MakeTarget();
  const Target clipped_path = MakeTarget();
  ASSERT_NE(old_path.renderer, nullptr);
  ASSERT_NE(clipped_path.renderer, nullptr);

  std::mt19937 random(11);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888};
  const double angles[] = {0, 360, -720, 90, 180, 270, -90, 30, 45, -17, 333, 1, 89};
  const float zooms[] = {1.0f, 1.0f, 0.5f, 2.0f, 0.37f, 1.6f};
  int compared = 0;
  int clipped = 0;  // cases that the clipped path computed itself
  for (int n = 0; n < 3000; ++n) {
    Case c{};
    c.format = formats[pick(0, 2)];
    c.texture_w = pick(1, 9);
    c.texture_h = pick(1, 9);
    const int w = pick(0, 3) == 0 ? c.texture_w : pick(1, pick(0, 1) ? 160 : 400);
    const int h = pick(0, 3) == 0 ? c.texture_h : pick(1, pick(0, 1) ? 160 : 400);
    c.destination = SDL_Rect{pick(-150, 100), pick(-150, 80), w, h};
    c.angle = angles[pick(0, 12)];
    c.center = SDL_Point{pick(-20, w + 20), pick(-20, h + 20)};
    c.flip = static_cast<SDL_RendererFlip>(pick(0, 3));
    c.zoom = zooms[pick(0, 5)];
    c.r = static_cast<Uint8>(pick(0, 1) ? 255 : pick(0, 255));
    c.g = static_cast<Uint8>(pick(0, 1) ? 255 : pick(0, 255));
    c.b = static_cast<Uint8>(pick(0, 1) ? 255 : pick(0, 255));
    c.a = static_cast<Uint8>(pick(0, 1) ? 255 : pick(0, 255));

    source_pixels = SDL_CreateRGBSurfaceWithFormat(0, c.texture_w, c.texture_h, 32, c.format);
    ASSERT_NE(source_pixels, nullptr);
    for (int y = 0; y < c.texture_h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(source_pixels->pixels) + y * source_pixels->pitch);
      for (int x = 0; x < c.texture_w; ++x) {
        const int alpha = pick(0, 2) == 0 ? 0 : (pick(0, 1) ? 255 : pick(0, 255));
        row[x] = SDL_MapRGBA(source_pixels->format, static_cast<Uint8>(pick(0, 255)),
                             static_cast<Uint8>(pick(0, 255)), static_cast<Uint8>(pick(0, 255)),
                             static_cast<Uint8>(alpha));
      }
    }
    const std::string expected = Draw(old_path, c, false);
    const std::string actual = Draw(clipped_path, c, true);
    SDL_FreeSurface(source_pixels);
    source_pixels = nullptr;
    // A copy the clipped path cannot reproduce (a rotated texture without
    // alpha) is not drawn by it: only reproducible copies are compared.
    const bool rotated = !(c.flip == SDL_FLIP_NONE && static_cast<int>(c.angle / 360) == c.angle / 360);
    if (rotated && c.format == SDL_PIXELFORMAT_RGB888) continue;
    ++compared;
    if (last_temporary_pixels > 0) ++clipped;
    size_t first = 0, differing = 0;
    for (size_t i = 0; i + 4 <= expected.size(); i += 4) {
      if (std::memcmp(expected.data() + i, actual.data() + i, 4) != 0) {
        if (differing++ == 0) first = i / 4;
      }
    }
    ASSERT_EQ(differing, 0u) << Describe(c) << "; first at x " << first % (source_pitch_pixels) << " y "
                             << first / source_pitch_pixels << " expected " << std::hex
                             << *reinterpret_cast<const Uint32*>(expected.data() + first * 4) << " actual "
                             << *reinterpret_cast<const Uint32*>(actual.data() + first * 4) << std::dec;
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(clipped, 1500);
}

// A part of a texture (a sprite sheet's frame) is copied as the renderer copies
// that part: as if it were a texture of its own.
TEST(CopyClip, PartsMatchTheRenderersCopyOfThePart) {
  const Target old_path = MakeTarget();
  const Target clipped_path = MakeTarget();
  std::mt19937 random(29);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const double angles[] = {0, 90, 180, 270, 30, -17};
  int clipped = 0;
  for (int n = 0; n < 600; ++n) {
    Case c{};
    c.format = SDL_PIXELFORMAT_ARGB8888;
    c.texture_w = pick(2, 12);
    c.texture_h = pick(2, 12);
    const SDL_Rect part{pick(0, c.texture_w - 1), pick(0, c.texture_h - 1), 0, 0};
    const SDL_Rect sized{part.x, part.y, pick(1, c.texture_w - part.x), pick(1, c.texture_h - part.y)};
    const int w = pick(1, 300), h = pick(1, 300);
    c.destination = SDL_Rect{pick(-150, 60), pick(-150, 40), w, h};
    c.angle = angles[pick(0, 5)];
    c.center = SDL_Point{pick(0, w), pick(0, h)};
    c.flip = static_cast<SDL_RendererFlip>(pick(0, 3));
    c.zoom = pick(0, 1) ? 1.0f : 1.6f;
    c.r = c.g = c.b = c.a = 255;
    source_pixels = SDL_CreateRGBSurfaceWithFormat(0, c.texture_w, c.texture_h, 32, c.format);
    ASSERT_NE(source_pixels, nullptr);
    for (int y = 0; y < c.texture_h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(source_pixels->pixels) + y * source_pixels->pitch);
      for (int x = 0; x < c.texture_w; ++x) {
        row[x] = SDL_MapRGBA(source_pixels->format, static_cast<Uint8>(pick(0, 255)),
                             static_cast<Uint8>(pick(0, 255)), static_cast<Uint8>(pick(0, 255)),
                             pick(0, 3) == 0 ? 0 : 255);
      }
    }
    const std::string expected = Draw(old_path, c, false, &sized);
    const std::string actual = Draw(clipped_path, c, true, &sized);
    SDL_FreeSurface(source_pixels);
    source_pixels = nullptr;
    if (last_temporary_pixels > 0) ++clipped;
    ASSERT_TRUE(expected == actual) << Describe(c) << " part " << sized.x << "," << sized.y << " "
                                    << sized.w << "x" << sized.h;
  }
  EXPECT_GT(clipped, 300);
}

// The budget: what the renderer would allocate for a copy, in pixels.
TEST(CopyClip, TemporaryPixelsOfACopy) {
  const Target target = MakeTarget();
  SDL_Texture* texture = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, 50, 50);
  struct Row {
    SDL_Rect destination;
    double angle;
    SDL_RendererFlip flip;
    int64_t pixels;
  };
  const Row rows[] = {
      {{0, 0, 50, 50}, 0, SDL_FLIP_NONE, 0},                        // unscaled: a plain blit
      {{10, 10, 40, 30}, 0, SDL_FLIP_NONE, 0},                      // scaled inside the window
      {{-10, 0, 100, 20}, 0, SDL_FLIP_NONE, 100 * 20},              // scaled across an edge
      {{500, 500, 100, 20}, 0, SDL_FLIP_NONE, 0},                   // culled
      {{0, 0, 15000, 15000}, 0, SDL_FLIP_NONE, 15000LL * 15000},    // scale 300
      {{0, 0, 100, 20}, 0, SDL_FLIP_HORIZONTAL, 100 * 20 * 2},      // flipped: scaled, then a flipped copy
      {{0, 0, 100, 20}, 90, SDL_FLIP_NONE, 100 * 20 * 2},           // a quarter turn swaps the sides
  };
  for (const Row& row : rows) {
    const SDL_Point center{row.destination.w / 2, row.destination.h / 2};
    EXPECT_EQ(CopyTemporaryPixels(target.renderer, texture, row.destination, row.angle, center, row.flip),
              row.pixels)
        << row.destination.x << "," << row.destination.y << " " << row.destination.w << "x" << row.destination.h;
  }
  SDL_DestroyTexture(texture);
}
}  // namespace
