#include "render/camera.h"

#include "core/renderer.h"
#include "render/draw_math.h"

float camera_position_x = 0.0f;
float camera_position_y = 0.0f;
float camera_zoom = 1.0f;

namespace Camera {
void SetPosition(float x, float y) {
  camera_position_x = x;
  camera_position_y = y;
}
float GetPositionX() { return camera_position_x; }
float GetPositionY() { return camera_position_y; }
void SetZoom(float zoom) { camera_zoom = zoom; }
float GetZoom() { return camera_zoom; }

namespace {
// Window pixels per world unit, and the window centre; computed in double so
// that a round trip through both conversions comes back unchanged wherever
// single precision allows.
struct ScreenMapping {
  double pixels_per_unit;
  double center_x, center_y;
};

ScreenMapping CurrentMapping() {
  const double zoom = IsUsableZoom(camera_zoom) ? camera_zoom : 1.0;
  return ScreenMapping{kPixelsPerUnit * zoom, output_width * 0.5, output_height * 0.5};
}
}  // namespace

glm::vec2 ScreenToWorld(float x, float y) {
  const ScreenMapping m = CurrentMapping();
  return glm::vec2(static_cast<float>((x - m.center_x) / m.pixels_per_unit + camera_position_x),
                   static_cast<float>((y - m.center_y) / m.pixels_per_unit + camera_position_y));
}

glm::vec2 WorldToScreen(float x, float y) {
  const ScreenMapping m = CurrentMapping();
  return glm::vec2(
      static_cast<float>((static_cast<double>(x) - camera_position_x) * m.pixels_per_unit +
                         m.center_x),
      static_cast<float>((static_cast<double>(y) - camera_position_y) * m.pixels_per_unit +
                         m.center_y));
}
}  // namespace Camera
