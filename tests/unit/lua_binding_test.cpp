/*
 * Tests the Lua binding layer on a fresh Lua state per test: SetUp registers free functions in the
 * namespace table T and two classes, Point by value and Counter owned by Lua, and Run executes
 * chunks and returns their error text for comparison. The recording globals and the global LuaRef
 * `kept` outlive each state, so TearDown clears `kept` before closing the state. The tests cover
 * argument conversion, copying of value classes, pointer userdata, locked namespaces, LuaRef,
 * TryCall and ErrorText.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "scripting/lua_binding.h"

namespace {

struct Point {
  float x = 0;
  float y = 0;
  Point() = default;
  Point(float x_, float y_) : x(x_), y(y_) {}
};

Point Point_Add(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }
// A method written as a free function: self points into the instance's own copy.
void Point_Double(Point* self) {
  self->x *= 2;
  self->y *= 2;
}

struct Counter {
  int count = 0;
  // Eight bits wide, so the test that writes 300 through Lua expects 44 (300 - 256) to come back.
  uint8_t level = 0;
  std::string label;
  void Add(int amount) { count += amount; }
  int Get() const { return count; }
};

// Records what bound functions received, for the conversion table below.
std::string last_string;
int last_int = 0;
float last_float = 0;
bool last_bool = false;

void TakeString(const std::string& value) { last_string = value; }
void TakeInt(int value) { last_int = value; }
void TakeFloat(float value) { last_float = value; }
void TakeBool(bool value) { last_bool = value; }
// Keeps only x, in last_float, which is enough to show the conversion succeeded.
void TakePoint(Point value) { last_float = value.x; }
void Throw() { throw std::runtime_error("engine refused"); }
luab::LuaRef kept;
void Keep(luab::LuaRef value) { kept = value; }
luab::LuaRef Give() { return kept; }

class LuaBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    // Run and ErrorsOutsideProtectedCallsThrow rely on this: Lua errors reach C++ as
    // luab::LuaException.
    luab::EnableExceptions(L);
    luab::Namespace(L, "T")
        .Function<&TakeString>("TakeString")
        .Function<&TakeInt>("TakeInt")
        .Function<&TakeFloat>("TakeFloat")
        .Function<&TakeBool>("TakeBool")
        .Function<&TakePoint>("TakePoint")
        .Function<&Throw>("Throw")
        .Function<&Keep>("Keep")
        .Function<&Give>("Give");
    luab::Class<Point>(L, "Point", luab::Ownership::Value)
        .Constructor<float, float>()
        .Property<&Point::x>("x")
        .Property<&Point::y>("y")
        .Method<&Point_Double>("Double")
        .Metamethod<&Point_Add>("__add");
    luab::Class<Counter>(L, "Counter", luab::Ownership::LuaOwned)
        .Constructor()
        .Method<&Counter::Add>("Add")
        .Method<&Counter::Get>("Get")
        .Property<&Counter::level>("level")
        .Property<&Counter::label>("label");
  }
  void TearDown() override {
    // Cleared before lua_close so the global no longer refers to this state once the next test's
    // SetUp builds a new one.
    kept = luab::LuaRef();
    lua_close(L);
  }

  // Runs a chunk; returns "" on success or the error text without the chunk's
  // position, which Lua puts in front of errors raised by bound functions.
  std::string Run(const std::string& code) {
    // A compile error is returned as it is, with no position stripped.
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) return luab::ErrorText(L, -1);
    try {
      luab::ProtectedCall(L, 0, 0);
    } catch (const luab::LuaException& error) {
      std::string text = error.what();
      // For the chunk T.Throw() this prefix is [string "T.Throw()"]:1: followed by a space;
      // rfind(position, 0) == 0 holds only when the text starts with it.
      const std::string position = "[string \"" + code + "\"]:1: ";
      if (text.rfind(position, 0) == 0) text.erase(0, position.size());
      return text;
    }
    return "";
  }

  lua_State* L = nullptr;
};

TEST_F(LuaBindingTest, ArgumentConversions) {
  struct Case {
    const char* code;
    const char* error;  // "" when the call must succeed
  };
  // Numeric strings such as '7' and '2.5' convert to numbers, while 1.5 is refused for an int
  // because it has no integer value; a bound function's C++ exception arrives as its own message.
  const Case cases[] = {
      {"T.TakeString('text')", ""},
      {"T.TakeInt(3.0)", ""},
      {"T.TakeInt('7')", ""},
      {"T.TakeInt(1.5)", "bad argument #1 to 'TakeInt' (number has no integer representation)"},
      {"T.TakeInt(nil)", "bad argument #1 to 'TakeInt' (number expected, got nil)"},
      {"T.TakeFloat('2.5')", ""},
      {"T.TakeFloat({})", "bad argument #1 to 'TakeFloat' (number expected, got table)"},
      {"T.TakePoint(nil)", "bad argument #1 to 'TakePoint' (nil passed to reference)"},
      {"T.TakePoint(3)", "bad argument #1 to 'TakePoint' (Point expected, got number)"},
      {"T.TakePoint(Counter())", "bad argument #1 to 'TakePoint' (Point expected, got Counter)"},
      {"T.Throw()", "engine refused"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.code), c.error) << c.code;
  }
}

TEST_F(LuaBindingTest, StringsAndBooleansTakeAnyValue) {
  EXPECT_EQ(Run("T.TakeString(12)"), "");
  EXPECT_EQ(last_string, "12");
  EXPECT_EQ(Run("T.TakeString(1.5)"), "");
  EXPECT_EQ(last_string, "1.5");
  // A table has no string form, so the string argument arrives empty rather than failing.
  EXPECT_EQ(Run("T.TakeString({})"), "");
  EXPECT_EQ(last_string, "");
  // In Lua only nil and false are false, so 0 converts to true.
  EXPECT_EQ(Run("T.TakeBool(0)"), "");
  EXPECT_TRUE(last_bool);
  EXPECT_EQ(Run("T.TakeBool(nil)"), "");
  EXPECT_FALSE(last_bool);
  // The Lua double 0.1 narrowed to float compares equal to 0.1f.
  EXPECT_EQ(Run("T.TakeFloat(0.1)"), "");
  EXPECT_EQ(last_float, 0.1f);
}

TEST_F(LuaBindingTest, ValueClassesCopyAcrossTheBoundary) {
  // Reading back 0.10000000149011612 shows the property stores a float rather than the Lua double.
  EXPECT_EQ(Run(R"(
    local a = Point(1, 2)
    local b = a + Point(3, 4)
    assert(b.x == 4 and b.y == 6, 'sum')
    assert(a.x == 1, 'left operand unchanged')
    a.x = 0.1
    assert(a.x == 0.10000000149011612, 'float precision')
    assert(a.z == nil, 'unknown members read nil')
    b:Double()
    assert(b.x == 8 and b.y == 12, 'method changes the instance itself')
  )"),
            "");
  // Reads of unknown members give nil, but writes to them raise an error.
  EXPECT_EQ(Run("local a = Point(1, 2); a.z = 3"), "No writable member 'z'");
}

TEST_F(LuaBindingTest, PointerUserdataAndProperties) {
  Counter counter;
  // Lua gets a pointer to the C++ object, so calls made from Lua change `counter` itself, as the
  // next checks expect.
  luab::PushPointer<Counter>(L, &counter);
  lua_setglobal(L, "counter");
  EXPECT_EQ(Run("counter:Add(2); counter:Add(3); assert(counter:Get() == 5)"), "");
  EXPECT_EQ(counter.count, 5);
  EXPECT_EQ(Run("counter.level = 300; counter.label = 9"), "");
  EXPECT_EQ(counter.level, 44);
  EXPECT_EQ(counter.label, "9");
  // Called with a dot, 5 takes the place of self, so the self check fails as argument #1.
  EXPECT_EQ(Run("counter.Get(5)"), "bad argument #1 to 'Get' (Counter expected, got number)");

  EXPECT_EQ(Run("counter:Add(1.5)"),
            "bad argument #1 to 'Add' (number has no integer representation)");
}

TEST_F(LuaBindingTest, NamespacesRefuseNewMembers) {
  // Namespaces refuse new fields with the same message as classes.
  EXPECT_EQ(Run("T.Extra = 1"), "No writable member 'Extra'");
  EXPECT_EQ(Run("assert(T.Missing == nil)"), "");
}

TEST_F(LuaBindingTest, LuaRefHoldsValuesAndCallsProtected) {
  ASSERT_EQ(Run("shared = {n = 1}; function fail(x) error('bad ' .. x, 0) end"), "");
  luab::LuaRef table = luab::LuaRef::Global(L, "shared");
  luab::LuaRef copy = table;
  EXPECT_TRUE(copy.RawEquals(table));
  EXPECT_TRUE(copy.Equals(table));
  // copy and table refer to the same Lua table, so a field set through one is read back through
  // the other.
  copy.Set("n", 5);
  EXPECT_EQ(table.Get("n").ToString(), "5");
  EXPECT_EQ(table.Get("absent").Type(), LUA_TNIL);

  luab::LuaRef fail = luab::LuaRef::Global(L, "fail");
  try {
    // error with level 0 adds no position, so the text is exactly "bad " .. "input".
    fail.Call(std::string("input"));
    FAIL() << "no exception";
  } catch (const luab::LuaException& error) {
    EXPECT_STREQ(error.what(), "bad input");
  }
  // The failed call leaves nothing behind on the stack.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBindingTest, ReferencesTakenInACoroutineOutliveIt) {
  // The reference is taken inside a coroutine that is then dropped and collected, yet Give still
  // returns the table, both in the main thread and in a new coroutine.
  EXPECT_EQ(Run(R"(
    local co = coroutine.wrap(function() T.Keep({n = 7}) end)
    co()
    co = nil
    collectgarbage()
    collectgarbage()
  )"),
            "");
  EXPECT_EQ(Run("assert(T.Give().n == 7)"), "");
  EXPECT_EQ(Run("coroutine.wrap(function() assert(T.Give().n == 7) end)()"), "");
}

// The one protected call: results stay on success; on failure the error's text
// comes back, after the message handler (if any) has seen the error, and the
// stack is as it was before the function was pushed.
TEST_F(LuaBindingTest, TryCallGivesTheErrorTextAndKeepsTheStack) {
  lua_pushliteral(L, "below");  // stack: below
  std::string error = "untouched";
  ASSERT_EQ(luaL_loadstring(L, "local a, b = ... return a + b"), LUA_OK);
  lua_pushinteger(L, 2);
  lua_pushinteger(L, 3);
  // 2 + 3 gives one result, 5; on success the error string is left untouched.
  EXPECT_TRUE(luab::TryCall(L, 2, 1, error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_pop(L, 1);  // stack: below

  ASSERT_EQ(luaL_loadstring(L, "error('plain', 0)"), LUA_OK);
  EXPECT_FALSE(luab::TryCall(L, 0, 0, error));
  EXPECT_EQ(error, "plain");

  // The handler replaces the error value: the text is the handler's.
  auto handler = [](lua_State* state) -> int {
    lua_pushfstring(state, "handled: %s", lua_tostring(state, 1));
    return 1;
  };
  ASSERT_EQ(luaL_loadstring(L, "error(..., 0)"), LUA_OK);
  lua_pushliteral(L, "argument");
  // The handler gets the error value at index 1, and its return value becomes the text.
  EXPECT_FALSE(luab::TryCall(L, 1, 0, error, handler));
  EXPECT_EQ(error, "handled: argument");

  // A table error value has no text; a long one is kept whole.
  ASSERT_EQ(luaL_loadstring(L, "error({})"), LUA_OK);
  EXPECT_FALSE(luab::TryCall(L, 0, 0, error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(luaL_loadstring(L, "error(string.rep('x', 5000), 0)"), LUA_OK);
  EXPECT_FALSE(luab::TryCall(L, 0, 0, error));
  EXPECT_EQ(error, std::string(5000, 'x'));

  // After the successful call and all four failures, only the value pushed first remains.
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, 1), "below");
}

TEST_F(LuaBindingTest, ErrorsOutsideProtectedCallsThrow) {
  // Exception mode: an unprotected error reaches C++ as a LuaException.
  lua_pushnil(L);
  // Calling nil outside any protected call raises an error, which exception mode turns into a
  // throw.
  EXPECT_THROW(lua_call(L, 0, 0), luab::LuaException);
}

TEST_F(LuaBindingTest, ErrorTextOfNonStringValues) {
  lua_pushinteger(L, 42);
  EXPECT_EQ(luab::ErrorText(L, -1), "42");
  lua_newtable(L);
  EXPECT_EQ(luab::ErrorText(L, -1), "");
  lua_settop(L, 0);
  // With the stack emptied, index -1 names no value and the fixed text comes back.
  EXPECT_EQ(luab::ErrorText(L, -1), "missing error");
}

}  // namespace
