#pragma once
// What scripts call to draw images, pixels and shapes: each call queues one
// request (draw_queues.h) for its pass. Numbers arrive as floats: integers are
// truncated toward zero, 8-bit colours keep the low 8 bits of the truncated
// value. Names are copied into a reused request slot, so a call allocates
// nothing in steady state.
#include <string_view>

#include <glm/vec2.hpp>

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
}  // namespace Image
