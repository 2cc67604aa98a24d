#include "render/camera.h"

#include "base/renderer.h"
#include "render/draw_math.h"

namespace {
struct CameraState {
  float x = 0.0f;  // world units
  float y = 0.0f;
  float zoom = 1.0f;
};
CameraState camera;
}  // namespace

void ResetCamera() { camera = CameraState{}; }

namespace Camera {
void SetPosition(float x, float y) {
  camera.x = x;
  camera.y = y;
}
float GetPositionX() { return camera.x; }
float GetPositionY() { return camera.y; }
void SetZoom(float zoom) { camera.zoom = zoom; }
float GetZoom() { return camera.zoom; }

namespace {
// Window pixels per world unit, and the window centre; computed in double so
// that a round trip through both conversions comes back unchanged wherever
// single precision allows.
struct ScreenMapping {
  double pixels_per_unit;
  double center_x, center_y;
};

ScreenMapping CurrentMapping() {
  const double zoom = IsUsableZoom(camera.zoom) ? camera.zoom : 1.0;
  return ScreenMapping{kPixelsPerUnit * zoom, OutputWidth() * 0.5, OutputHeight() * 0.5};
}
}  // namespace

glm::vec2 ScreenToWorld(float x, float y) {
  const ScreenMapping m = CurrentMapping();
  return glm::vec2(static_cast<float>((x - m.center_x) / m.pixels_per_unit + camera.x),
                   static_cast<float>((y - m.center_y) / m.pixels_per_unit + camera.y));
}

glm::vec2 WorldToScreen(float x, float y) {
  const ScreenMapping m = CurrentMapping();
  return glm::vec2(
      static_cast<float>((static_cast<double>(x) - camera.x) * m.pixels_per_unit +
                         m.center_x),
      static_cast<float>((static_cast<double>(y) - camera.y) * m.pixels_per_unit +
                         m.center_y));
}
}  // namespace Camera
