#include "input/input.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
bool Input_GetKeyDown(std::string key_name) { return Input::GetKeyDown(key_name); }
bool Input_GetKeyUp(std::string key_name) { return Input::GetKeyUp(key_name); }
bool Input_GetKey(std::string key_name) { return Input::GetKey(key_name); }
glm::vec2 Input_GetMousePosition() { return Input::GetMousePosition(); }
bool Input_GetMouseButton(int button) { return Input::GetMouseButton(button); }
bool Input_GetMouseButtonDown(int button) { return Input::GetMouseButtonDown(button); }
void Input_HideCursor() { Input::HideCursor(); }
void Input_ShowCursor() { Input::ShowCursor(); }
bool Input_GetMouseButtonUp(int button) { return Input::GetMouseButtonUp(button); }
float Input_GetMouseScrollDelta() { return Input::GetMouseScrollDelta(); }
}  // namespace

void RegisterInputApi(lua_State* L) {
  luab::Namespace(L, "Input")
      .Function<&Input_GetKeyDown>("GetKeyDown")
      .Function<&Input_GetKeyUp>("GetKeyUp")
      .Function<&Input_GetKey>("GetKey")
      .Function<&Input_GetMousePosition>("GetMousePosition")
      .Function<&Input_GetMouseButton>("GetMouseButton")
      .Function<&Input_GetMouseButtonDown>("GetMouseButtonDown")
      .Function<&Input_HideCursor>("HideCursor")
      .Function<&Input_ShowCursor>("ShowCursor")
      .Function<&Input_GetMouseButtonUp>("GetMouseButtonUp")
      .Function<&Input_GetMouseScrollDelta>("GetMouseScrollDelta");
}
