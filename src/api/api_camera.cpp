#include <box2d/b2_math.h>

#include "render/camera.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
// Conversions come back as Vector2, the type scripts do world arithmetic with.
b2Vec2 Camera_ScreenToWorld(float x, float y) {
  const glm::vec2 world = Camera::ScreenToWorld(x, y);
  return b2Vec2(world.x, world.y);
}

b2Vec2 Camera_WorldToScreen(float x, float y) {
  const glm::vec2 screen = Camera::WorldToScreen(x, y);
  return b2Vec2(screen.x, screen.y);
}
}  // namespace

// Namespace of plain functions on the process-wide camera.
void RegisterCameraApi(lua_State* L) {
  luab::Namespace(L, "Camera")
      .Function<&Camera::SetPosition>("SetPosition")
      .Function<&Camera::GetPositionX>("GetPositionX")
      .Function<&Camera::GetPositionY>("GetPositionY")
      .Function<&Camera::SetZoom>("SetZoom")
      .Function<&Camera::GetZoom>("GetZoom")
      .Function<&Camera_ScreenToWorld>("ScreenToWorld")
      .Function<&Camera_WorldToScreen>("WorldToScreen");
}
