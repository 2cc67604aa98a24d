/*
 * Tests the Lua type-field helpers. LuaTypeFields gathers field names from a table on the stack,
 * from its chain of __index tables and from self.NAME assignments in a source string.
 * MisspeltCallbacks pairs keys with the callback names they nearly spell. UnknownFieldNote builds
 * a note for an unknown field, or returns an empty string.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scripting/lua_binding.h"
#include "scripting/type_fields.h"

namespace {
// Runs `chunk` in a fresh state and leaves the global `name` on the stack.
class TypeFieldsTest : public testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  void TearDown() override { lua_close(L); }
  void Global(const char* chunk, const char* name) {
    // On failure the streamed text is the error message luaL_dostring left on top of the stack.
    // ASSERT_EQ returns only from this helper, not from the calling test.
    ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    lua_getglobal(L, name);
  }
  lua_State* L = nullptr;
};

// Own keys, inherited keys through __index tables, and self.NAME of the source,
// but not a NAME after another word ending in "self".
TEST_F(TypeFieldsTest, FieldsComeFromTheTableItsParentsAndSelfInTheSource) {
  Global("Base = {health = 3}\n"
         "Enemy = setmetatable({speed = 1, OnUpdate = function() end}, {__index = Base})\n",
         "Enemy");
  const std::set<std::string> fields =
      LuaTypeFields(L, -1, "function Enemy:OnStart() self.target = nil; myself.nope = 1; "
                           "self._x2 = 0; self. = 1 end");
  // The set orders names bytewise, so "OnUpdate" ('O') and "_x2" ('_') sort before the lowercase
  // names.
  EXPECT_EQ(fields, (std::set<std::string>{"OnUpdate", "_x2", "health", "speed", "target"}));
  // Only Enemy, pushed by Global, remains, so LuaTypeFields leaves the stack height as it found
  // it.
  EXPECT_EQ(lua_gettop(L), 1);
}

// A loop of __index tables ends; a function __index is not followed.
TEST_F(TypeFieldsTest, InheritanceLoopsAndFunctionsEnd) {
  Global("A = {a = 1}; B = setmetatable({b = 1}, {__index = A})\n"
         "setmetatable(A, {__index = B})\n"
         "C = setmetatable({c = 1}, {__index = function() return 1 end})\n",
         "A");
  // A and B point at each other, so the walk goes A, B, back to A and stops there with {"a", "b"}.
  EXPECT_EQ(LuaTypeFields(L, -1, ""), (std::set<std::string>{"a", "b"}));
  lua_getglobal(L, "C");
  // C's __index is a function and is never called, so only C's own key is listed.
  EXPECT_EQ(LuaTypeFields(L, -1, ""), (std::set<std::string>{"c"}));
}

TEST_F(TypeFieldsTest, CallbacksMisspeltWithinTwoEditsCaseAside) {
  Global("T = {OnTriggerEntr = function() end, onupdate = function() end,\n"
         "  OnStart = function() end, OnPlayerDied = function() end, OnStartGame = function() end,\n"
         "  OnDestory = function() end, OnUpdat = 'not a function'}\n",
         "T");
  // OnUpdat holds a string and is absent; OnStartGame is four letters past OnStart and is absent.
  // Pairs come sorted bytewise by the misspelt key.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"OnDestory", "OnDestroy"}, {"OnTriggerEntr", "OnTriggerEnter"}, {"onupdate", "OnUpdate"}};
  EXPECT_EQ(MisspeltCallbacks(L, -1), expected);
}

// "spead" is one edit from "speed" and gets a suggestion. "colour" has no close field, so its note
// has no "did you mean".
TEST(TypeFields, UnknownFieldNoteSparesComponentFieldsAndSuggests) {
  const std::set<std::string> fields = {"speed", "health"};
  EXPECT_EQ(UnknownFieldNote("Player", fields, "speed"), "");
  for (const char* common : {"key", "type", "enabled", "actor"}) {
    EXPECT_EQ(UnknownFieldNote("Player", fields, common), "") << common;
  }
  EXPECT_EQ(UnknownFieldNote("Player", fields, "spead"),
            "Player has no field \"spead\"; did you mean \"speed\"?");
  EXPECT_EQ(UnknownFieldNote("Player", fields, "colour"), "Player has no field \"colour\"");
}
}  // namespace
