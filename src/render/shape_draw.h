#pragma once
// Filled rectangles and lines. Each kind has its own queue beside the image
// queues (image_draw.cpp); the image passes interleave them with the image
// requests in call order, so a shape sorts with the images exactly as an image
// called at the same moment would.
#include <cstdint>

#include "render/draw_math.h"

// A scene-space rectangle, placed as Image.DrawEx places a 100 x 100 image
// scaled by (width, height), with no rotation.
struct SceneRectDrawRequest {
  float x = 0, y = 0;           // world units, centre
  float width = 0, height = 0;  // world units
  uint8_t r = 255, g = 255, b = 255, a = 255;
  int32_t sorting_order = 0;
  uint32_t images_before = 0;  // scene image requests queued before this one
};

struct UIRectDrawRequest {
  int32_t x = 0, y = 0;           // window pixels, top-left
  int32_t width = 0, height = 0;  // window pixels
  int32_t r = 255, g = 255, b = 255, a = 255;  // low 8 bits used
  int32_t sorting_order = 0;
  uint32_t images_before = 0;  // UI image requests queued before this one
};

struct LineDrawRequest {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // window pixels, both ends drawn
  int32_t r = 0, g = 0, b = 0, a = 0;      // low 8 bits used
  uint32_t pixels_before = 0;              // pixel requests queued before this one
};

// Destination of a scene rectangle in scene-space pixels, as for an image.
SceneRect ComputeSceneRectOfShape(const SceneView& view, const SceneRectDrawRequest& request);
// Fills with the renderer scale the scene pass has set. Nothing for an empty rectangle.
void FillSceneRect(const SceneRect& rect, const SceneRectDrawRequest& request, float zoom);
// True when the rectangle lies wholly outside the window plus the UI margin.
bool IsUIRectShapeCulled(const UIRectDrawRequest& request, int window_width, int window_height);
// Renderer scale (1, 1).
void FillUIRect(const UIRectDrawRequest& request);
void DrawLine(const LineDrawRequest& request, int window_width, int window_height);
