#include <string>
#include <string_view>

#include "input/input.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
// Controllers are numbered from 1; a missing or nil number means the first.
int ControllerArgument(lua_State* L, int index) {
  return lua_isnoneornil(L, index) ? 1 : luab::Stack<int>::Get(L, index);
}

// stack: button name, [controller]
template <bool (*Query)(std::string_view, int)>
int Input_ButtonQuery(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  luab::Stack<bool>::Push(L, Query(name, ControllerArgument(L, 2)));  // stack: ..., result
  return 1;
}

// stack: axis name, [controller]
int Input_GetAxis(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  luab::Stack<float>::Push(L, Input::GetAxis(name, ControllerArgument(L, 2)));  // stack: ..., axis
  return 1;
}

// stack: controller. Its name, or nil without one.
int Input_GetControllerName(lua_State* L) {
  const std::string* name = Input::GetControllerName(luab::Stack<int>::Get(L, 1));
  if (name == nullptr) {
    lua_pushnil(L);  // stack: controller, nil
  } else {
    luab::Stack<std::string>::Push(L, *name);  // stack: controller, name
  }
  return 1;
}
}  // namespace

// Namespace of plain functions on the process-wide key, mouse and controller
// state of the current frame.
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
      .Function<&Input::GetMouseScrollDelta>("GetMouseScrollDelta")
      .Function<&Input_ButtonQuery<&Input::GetButton>>("GetButton")
      .Function<&Input_ButtonQuery<&Input::GetButtonDown>>("GetButtonDown")
      .Function<&Input_ButtonQuery<&Input::GetButtonUp>>("GetButtonUp")
      .Function<&Input_GetAxis>("GetAxis")
      .Function<&Input::GetControllerCount>("GetControllerCount")
      .Function<&Input_GetControllerName>("GetControllerName");
}
