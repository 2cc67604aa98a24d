#pragma once
// What one draw call asks for, kept until its pass: plain records, one struct
// per kind. The queues that hold them are in draw_queues.h.
#include <cstdint>
#include <string>
#include <utility>

#include "render/sprite_sheet.h"

struct ImageDrawRequest {
  std::string image_name;
  float x = 0, y = 0;  // world units, pivot point
  int32_t rotation_degrees = 0;
  float scale_x = 1, scale_y = 1;
  float pivot_x = 0.5f, pivot_y = 0.5f;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;

  void ResetKeepingStorage() {
    std::string name_buffer = std::move(image_name);
    *this = ImageDrawRequest{};
    image_name = std::move(name_buffer);
    image_name.clear();
  }
};

struct UIImageDrawRequest {
  std::string image_name;
  int32_t x = 0, y = 0;  // window pixels, top-left
  int32_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;

  void ResetKeepingStorage() {
    std::string name_buffer = std::move(image_name);
    *this = UIImageDrawRequest{};
    image_name = std::move(name_buffer);
    image_name.clear();
  }
};

struct TileMap;
// The layers of a map (tilemap/), drawn by the scene image pass among the
// images and rectangles, as an image called at the same moment would be. The
// map lives for the whole run.
struct MapDrawRequest {
  const TileMap* map = nullptr;
  int32_t layer = -1;  // index into the map's layers; kAllMapLayers: every visible one
  float x = 0, y = 0;  // world units, the map's top-left corner
  int32_t sorting_order = 0;
  uint32_t images_before = 0;  // as for the shapes below
  uint32_t others_before = 0;
};
inline constexpr int32_t kAllMapLayers = -1;

struct PixelDrawRequest {
  int32_t x = 0, y = 0, r = 0, g = 0, b = 0, a = 0;
};

// Shapes and sheet frames are queued beside the images; the image passes
// interleave them with the image requests in call order, so each sorts with
// the images exactly as an image called at the same moment would. Each of
// them counts the image requests of its pass queued before it
// (`images_before`) and the pass's other requests, of every kind but images,
// queued before it (`others_before`): together they give the call order.

// A scene-space rectangle, placed as Image.DrawEx places a 100 x 100 image
// scaled by (width, height), with no rotation.
struct SceneRectDrawRequest {
  float x = 0, y = 0;           // world units, centre
  float width = 0, height = 0;  // world units
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
  uint32_t images_before = 0;
  uint32_t others_before = 0;
};

struct UIRectDrawRequest {
  int32_t x = 0, y = 0;           // window pixels, top-left
  int32_t width = 0, height = 0;  // window pixels
  int32_t r = 255, g = 255, b = 255, a = 255;  // low 8 bits used
  int32_t sorting_order = 0;
  uint32_t images_before = 0;
  uint32_t others_before = 0;
};

struct LineDrawRequest {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // window pixels, both ends drawn
  int32_t r = 0, g = 0, b = 0, a = 0;      // low 8 bits used
  uint32_t pixels_before = 0;              // pixel requests queued before this one
};

// A frame of a sprite sheet: placed, sorted, culled and coloured exactly as
// `placement` would be for an image of the frame's untrimmed size (a UI
// placement's x, y: the untrimmed frame's top-left), of which only the
// frame's own pixels are drawn.
template <class Placement>
struct FrameDrawRequest {
  Placement placement;
  SheetFrame frame;
  uint32_t images_before = 0;
  uint32_t others_before = 0;

  void ResetKeepingStorage() {
    placement.ResetKeepingStorage();
    frame = SheetFrame{};
    images_before = others_before = 0;
  }
};
using SceneFrameDrawRequest = FrameDrawRequest<ImageDrawRequest>;
using UIFrameDrawRequest = FrameDrawRequest<UIImageDrawRequest>;

// A line one window pixel wide between two world points, sorted with the
// scene images.
struct SceneLineDrawRequest {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // world units, both ends drawn
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
  uint32_t images_before = 0;
  uint32_t others_before = 0;
};

// A filled circle: the pixels whose centres lie within `radius` of the centre.
struct SceneCircleDrawRequest {
  float x = 0, y = 0;  // world units, the centre
  float radius = 0;    // world units
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
  uint32_t images_before = 0;
  uint32_t others_before = 0;
};

struct UICircleDrawRequest {
  int32_t x = 0, y = 0;  // window pixels: the centre is this pixel's centre
  int32_t radius = 0;    // window pixels
  int32_t r = 255, g = 255, b = 255, a = 255;  // low 8 bits used
  int32_t sorting_order = 0;
  uint32_t images_before = 0;
  uint32_t others_before = 0;
};
