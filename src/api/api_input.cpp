#include "input/input.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

// Namespace of plain functions on the process-wide key and mouse state of the
// current frame.
void RegisterInputApi(lua_State* L) {
  luab::Namespace(L, "Input")
      .Function<&Input::GetKeyDown>("GetKeyDown")
      .Function<&Input::GetKeyUp>("GetKeyUp")
      .Function<&Input::GetKey>("GetKey")
      .Function<&Input::GetMousePosition>("GetMousePosition")
      .Function<&Input::GetMouseButton>("GetMouseButton")
      .Function<&Input::GetMouseButtonDown>("GetMouseButtonDown")
      .Function<&Input::HideCursor>("HideCursor")
      .Function<&Input::ShowCursor>("ShowCursor")
      .Function<&Input::GetMouseButtonUp>("GetMouseButtonUp")
      .Function<&Input::GetMouseScrollDelta>("GetMouseScrollDelta");
}
