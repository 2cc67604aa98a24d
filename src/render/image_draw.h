#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "render/draw_queue.h"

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

extern DrawQueue<ImageDrawRequest> image_draw_queue;
extern DrawQueue<UIImageDrawRequest> ui_image_draw_queue;
extern std::vector<PixelDrawRequest> pixel_draw_queue;
extern std::unordered_map<std::string, SDL_Texture*> image_textures;

// Cached texture of resources/images/<name>.png; a missing file is fatal.
SDL_Texture* GetImage(const std::string& name);

void DrawSceneImages();
void DrawUIImages();
void DrawPixels();

// Empties the image, shape and pixel queues (a scene change does this).
void ClearImageQueues();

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
}  // namespace Image
