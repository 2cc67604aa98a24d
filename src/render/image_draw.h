#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "render/draw_queue.h"
#include "render/shape_draw.h"

struct ImageDrawRequest {
  std::string image_name;
  float x = 0, y = 0;  // world units, pivot point
  int32_t rotation_degrees = 0;
  float scale_x = 1, scale_y = 1;
  float pivot_x = 0.5f, pivot_y = 0.5f;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
};

struct UIImageDrawRequest {
  std::string image_name;
  int32_t x = 0, y = 0;  // window pixels, top-left
  int32_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
};

struct PixelDrawRequest {
  int32_t x = 0, y = 0, r = 0, g = 0, b = 0, a = 0;
};

// Cached texture of resources/images/<name>.png, or of the generated image
// registered under `name`; a missing file is fatal.
SDL_Texture* GetImage(const std::string& name);

// Makes an image that is no file: a texture of `pixels` (which the caller
// still frees) is cached under `name`, so draws of `name` use it and look for
// no file. Nothing happens when `name` is already cached.
void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels);
// True once `name` is cached: loaded by a draw, or generated.
bool IsImageCached(const std::string& name);
// The name a cached texture was made under; null for any other texture.
const std::string* CachedImageName(SDL_Texture* texture);

void DrawSceneImages();
void DrawUIImages();
void DrawPixels();

// Empties the image, shape and pixel queues (a scene change does this).
void ClearImageQueues();

// A new scene image request with its default values, queued after the others;
// its image name is to be assigned. For native components that draw many
// images a frame: the slot reuses an earlier frame's storage.
ImageDrawRequest& QueueSceneImage();

// The requests queued since the last pass, in call order.
const DrawQueue<ImageDrawRequest>& QueuedSceneImages();
const DrawQueue<UIImageDrawRequest>& QueuedUIImages();
const std::vector<PixelDrawRequest>& QueuedPixels();

// What scripts call. Numbers arrive as floats: integers are truncated toward
// zero, 8-bit colours keep the low 8 bits of the truncated value. Names are
// copied into a reused request slot, so a call allocates nothing in steady state.
namespace Image {
// World units; rotation 0, scale 1, pivot at the centre, white, order 0.
void Draw(std::string_view image_name, float x, float y);
// World units; rotation in degrees clockwise.
void DrawEx(std::string_view image_name, float x, float y, float rotation_degrees,
            float scale_x, float scale_y, float pivot_x, float pivot_y, float r, float g,
            float b, float a, float sorting_order);
// Window pixels of the top-left corner.
void DrawUI(std::string_view image_name, float x, float y);
void DrawUIEx(std::string_view image_name, float x, float y, float r, float g, float b,
              float a, float sorting_order);
// Window pixels.
void DrawPixel(float x, float y, float r, float g, float b, float a);
// Pixels; (0, 0) for a file that does not decode. A missing file is fatal.
glm::vec2 GetSize(std::string_view image_name);
// Filled rectangles and lines (see shape_draw.h), queued beside the images.
// World units: centre and size; order as for DrawEx. Numbers convert as DrawEx's.
void DrawRect(float x, float y, float width, float height, float r, float g, float b, float a,
              float sorting_order);
// Window pixels: top-left corner and size; numbers truncated as DrawUIEx's.
void DrawRectUI(float x, float y, float width, float height, float r, float g, float b,
                float a, float sorting_order);
// Window pixels, both ends included; drawn in the pixel pass in call order.
void DrawLineUI(float x1, float y1, float x2, float y2, float r, float g, float b, float a);
}  // namespace Image
