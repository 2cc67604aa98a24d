#include "render/camera.h"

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
}  // namespace Camera
