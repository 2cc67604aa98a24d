/*
 * Gives Lua scripts a Camera namespace whose five functions set the position and zoom and read
 * each back, with X and Y read separately.
 */
#include "render/camera.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

// Namespace of plain functions on the process-wide camera.
void RegisterCameraApi(lua_State* L) {
  luab::Namespace(L, "Camera")
      .Function<&Camera::SetPosition>("SetPosition")
      .Function<&Camera::GetPositionX>("GetPositionX")
      .Function<&Camera::GetPositionY>("GetPositionY")
      .Function<&Camera::SetZoom>("SetZoom")
      .Function<&Camera::GetZoom>("GetZoom");
}
