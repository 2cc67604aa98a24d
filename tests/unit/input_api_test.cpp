#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "input/input.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {

using ::testing::EndsWith;

// A bare Lua state with only the Input namespace and the vec2 class, which is
// all these scripts need.
class InputApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    luab::EnableExceptions(L);
    RegisterInputApi(L);
    RegisterVec2Class(L);
    Input::Init();
  }
  void TearDown() override { lua_close(L); }

  // Runs `code`; returns its first result as text, or "error: " + message.
  std::string Run(const std::string& code) {
    if (luaL_loadstring(L, code.c_str()) != LUA_OK ||
        lua_pcall(L, 0, 1, 0) != LUA_OK) {  // stack: result or error
      std::string message = "error: " + luab::ErrorText(L, -1);
      lua_pop(L, 1);
      return message;
    }
    std::string result = luaL_tolstring(L, -1, nullptr);  // stack: result, text
    lua_pop(L, 2);
    return result;
  }

  lua_State* L = nullptr;
};

TEST_F(InputApiTest, KeyQueriesByName) {
  Input::OnKeyDown(40);  // Return
  EXPECT_EQ(Run("return tostring(Input.GetKeyDown('enter')) .. tostring(Input.GetKey('return'))"
                " .. tostring(Input.GetKeyUp('return'))"),
            "truetruefalse");
  // Any value converts to a name; nothing but a table name is ever true.
  EXPECT_EQ(Run("return tostring(Input.GetKey(nil)) .. tostring(Input.GetKey(40))"
                " .. tostring(Input.GetKey({}))"),
            "falsefalsefalse");
}

TEST_F(InputApiTest, MouseButtonArguments) {
  Input::OnMouseButtonDown(2);
  EXPECT_EQ(Run("return Input.GetMouseButtonDown(2)"), "true");
  EXPECT_EQ(Run("return Input.GetMouseButton(2.0)"), "true");
  EXPECT_EQ(Run("return Input.GetMouseButtonUp(2)"), "false");
  EXPECT_THAT(Run("return Input.GetMouseButton(1.5)"),
              EndsWith("bad argument #1 to 'GetMouseButton' (number has no integer representation)"));
}

TEST_F(InputApiTest, MousePositionIsACopyWithXAndY) {
  EXPECT_EQ(Run("local p = Input.GetMousePosition() return p.x .. ',' .. p.y"), "0.0,0.0");
  Input::OnMouseMotion(300, 200);
  EXPECT_EQ(Run("local p = Input.GetMousePosition() p.x = p.x + 1 return p.x .. ',' .. p.y"),
            "301.0,200.0");
  // Changing a copy leaves the engine's position alone.
  EXPECT_EQ(Input::GetMousePosition(), glm::vec2(300.0f, 200.0f));
  EXPECT_EQ(Run("return Input.GetMousePosition().z"), "nil");
  EXPECT_THAT(Run("local p = Input.GetMousePosition() p.z = 1"),
              EndsWith("No writable member 'z'"));
  EXPECT_EQ(Run("local ok = pcall(vec2) return ok"), "false");
}

TEST_F(InputApiTest, ScrollDeltaAndCursor) {
  Input::OnMouseWheel(-1.5f);
  EXPECT_EQ(Run("return Input.GetMouseScrollDelta()"), "-1.5");
  EXPECT_EQ(Run("Input.HideCursor() Input.ShowCursor() return 'ok'"), "ok");
}

}  // namespace
