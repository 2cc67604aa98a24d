#pragma once
// What scripts call to draw images, pixels and shapes: each call queues one
// request (draw_queues.h) for its pass. Numbers arrive as floats: integers are
// truncated toward zero, 8-bit colours keep the low 8 bits of the truncated
// value. Names are copied into a reused request slot, so a call allocates
// nothing in steady state.
#include <string_view>

#include <glm/vec2.hpp>

#include "render/sheet_cache.h"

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
// Filled rectangles and lines, queued beside the images (see draw_requests.h).
// World units: centre and size; order as for DrawEx. Numbers convert as DrawEx's.
void DrawRect(float x, float y, float width, float height, float r, float g, float b, float a,
              float sorting_order);
// Window pixels: top-left corner and size; numbers truncated as DrawUIEx's.
void DrawRectUI(float x, float y, float width, float height, float r, float g, float b,
                float a, float sorting_order);
// Window pixels, both ends included; drawn in the pixel pass in call order.
void DrawLineUI(float x1, float y1, float x2, float y2, float r, float g, float b, float a);
// Frames of sprite sheets (sheet_cache.h), placed, sorted, culled and
// coloured as the matching image call places an image of the frame's
// untrimmed size; pivots are fractions of that size. The sheet is read and the
// frame found at the call: a missing one ends the run there.
void DrawFrame(std::string_view image_name, const FrameChoice& frame, float x, float y);
void DrawFrameEx(std::string_view image_name, const FrameChoice& frame, float x, float y,
                 float rotation_degrees, float scale_x, float scale_y, float pivot_x,
                 float pivot_y, float r, float g, float b, float a, float sorting_order);
void DrawFrameUI(std::string_view image_name, const FrameChoice& frame, float x, float y);
void DrawFrameUIEx(std::string_view image_name, const FrameChoice& frame, float x, float y,
                   float r, float g, float b, float a, float sorting_order);
int GetFrameCount(std::string_view image_name);
// Pixels: the frame's untrimmed size.
glm::vec2 GetFrameSize(std::string_view image_name, const FrameChoice& frame);
// The frame number to show `seconds` after the animation started, looping.
int GetAnimationFrame(std::string_view image_name, std::string_view animation_name,
                      double seconds);
// Scene shapes, sorted with the scene images (numbers convert as DrawEx's):
// a line one window pixel wide between two world points, both ends drawn; a
// filled circle, centre and radius in world units.
void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a,
              float sorting_order);
void DrawCircle(float x, float y, float radius, float r, float g, float b, float a,
                float sorting_order);
// A filled circle about the centre of window pixel (x, y), sorted with the UI
// images; numbers truncated as DrawUIEx's.
void DrawCircleUI(float x, float y, float radius, float r, float g, float b, float a,
                  float sorting_order);
}  // namespace Image
