/*
 * Tests the Lua Vector2 binding and the Vector2Normalize helper. Each fixture test opens a Lua
 * state with the standard libraries, turns on exceptions in the binding layer and registers the
 * Vector2 class. Run executes a chunk that returns one value under lua_pcall and turns either the
 * result or the error into a string, so each case is a plain text comparison. The results show
 * that components are stored as single-precision floats. The last test checks Vector2Normalize
 * against b2Vec2::Normalize by comparing bit patterns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include <box2d/b2_math.h>

#include "physics/vector2.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {

class Vector2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    luab::EnableExceptions(L);
    RegisterVector2Class(L);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk that returns one value; gives its tostring, or "error: <message>".
  std::string Run(const std::string& code) {
    // A syntax error gets the "load: " prefix rather than "error: ", so the prefix check in the
    // error test fails for a chunk that does not compile.
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) return "load: " + luab::ErrorText(L, -1);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
      std::string message = "error: " + luab::ErrorText(L, -1);
      lua_pop(L, 1);
      return message;
    }
    // luaL_tolstring pushes the string form on top of the result. Two values are therefore popped,
    // after the text has been copied into result.
    std::string result = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return result;
  }

  lua_State* L = nullptr;
};

// Components come back as floats widened to double: 0.1 reads as 0.10000000149011612, and 3/5
// reads as 0.60000002384185791. A zero or very short vector makes Normalize return 0 and leaves
// the vector unchanged. Addition yields a new object, so rawequal is false and a keeps 1, 2. Two
// vectors with the same values still compare unequal. Numeric strings are coerced, extra
// constructor arguments are ignored and unknown keys read as nil.
TEST_F(Vector2Test, ArithmeticInSinglePrecision) {
  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      {"return Vector2(3, 4):Length()", "5.0"},
      {"local v = Vector2(3, 4); local l = v:Normalize()\n"
       "return string.format('%.17g %.17g %.17g', l, v.x, v.y)",
       "5 0.60000002384185791 0.80000001192092896"},
      {"local v = Vector2(0, 0); return v:Normalize() .. ' ' .. v.x .. ' ' .. v.y", "0.0 0.0 0.0"},
      {"local v = Vector2(1e-8, 0); local l = v:Normalize()\n"
       "return string.format('%g %.9g', l, v.x)",
       "0 9.99999994e-09"},
      // Shorter than 0.00000012 is left as it is; just longer is normalised.
      {"local v = Vector2(2.4e-7, 0); local l = v:Normalize()\n"
       "return string.format('%g %g', l, v.x)",
       "2.4e-07 1"},
      {"local v = Vector2(1.1e-7, 0); local l = v:Normalize()\n"
       "return string.format('%g %g', l, v.x)",
       "0 1.1e-07"},
      {"return string.format('%.17g', Vector2(0.1, 0).x)", "0.10000000149011612"},
      {"local a, b = Vector2(1, 2), Vector2(3, 5); local c = a + b\n"
       "return c.x .. ' ' .. c.y .. ' ' .. a.x .. ' ' .. a.y .. ' ' .. tostring(rawequal(c, a))",
       "4.0 7.0 1.0 2.0 false"},
      {"local a, b = Vector2(1, 2), Vector2(3, 5); local c = a - b\n"
       "return c.x .. ' ' .. c.y .. ' ' .. b.x .. ' ' .. b.y",
       "-2.0 -3.0 3.0 5.0"},
      {"local v = Vector2(1.5, -2) * 2; return v.x .. ' ' .. v.y", "3.0 -4.0"},
      {"return Vector2.Dot(Vector2(1, 2), Vector2(3, 4))", "11.0"},
      {"return Vector2.Distance(Vector2(0, 0), Vector2(3, 4))", "5.0"},
      {"return Vector2('3', '4'):Length()", "5.0"},
      {"local v = Vector2(1, 2); v.x = '7'; return v.x", "7.0"},
      {"return Vector2(1, 2, 'ignored').y", "2.0"},
      {"return Vector2(1, 2) == Vector2(1, 2)", "false"},
      {"return tostring(Vector2(1, 2)):match('^Vector2: ') ~= nil", "true"},
      {"return tostring(Vector2(1, 2).foo)", "nil"},
  };
  // Streaming c.code names the failing case among the shared loop's results.
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

TEST_F(Vector2Test, BadOperandsRaiseLuaErrors) {
  struct Case {
    const char* code;
    const char* expected_part;
  };
  // Argument numbers count the Vector2 table itself first, so a missing y is #3. Multiplication
  // needs the vector on the left. Negation and division raise arithmetic errors. Writing an
  // unknown key fails, while reading one gives nil.
  const Case cases[] = {
      {"return Vector2(1)", "bad argument #3 to 'Vector2' (number expected, got no value)"},
      {"return Vector2(nil, 1)", "bad argument #2 to 'Vector2' (number expected, got nil)"},
      {"return Vector2({}, 1)", "(number expected, got table)"},
      {"local v = Vector2(1, 2); v.x = 'abc'", "(number expected, got string)"},
      {"return 2 * Vector2(1, 2)", "bad argument #1 to 'mul' (Vector2 expected, got number)"},
      {"return Vector2(1, 2) * 'x'", "(number expected, got string)"},
      {"return Vector2(1, 2) + 1", "(Vector2 expected, got number)"},
      {"return Vector2.Dot(nil, Vector2(1, 2))", "(nil passed to reference)"},
      {"return Vector2.Distance(Vector2(1, 2), {})", "(Vector2 expected, got table)"},
      {"local v = Vector2(3, 4); return v.Length({})", "(Vector2 expected, got table)"},
      {"return -Vector2(1, 2)", "attempt to perform arithmetic on a Vector2 value"},
      {"return Vector2(1, 2) / 2", "attempt to perform arithmetic on a Vector2 value"},
      {"Vector2(1, 2).foo = 1", "No writable member 'foo'"},
  };
  for (const Case& c : cases) {
    std::string result = Run(c.code);
    // rfind with position 0 tests for the prefix only, so a normal result or a load failure fails
    // the expectation.
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.code << " gave " << result;
    EXPECT_NE(result.find(c.expected_part), std::string::npos) << c.code << " gave " << result;
  }
}

// bit_cast compares the exact bits, so even a one-ulp difference fails. The returned length and
// both components must all match. The samples include zero and 1e-8 to cover the path that leaves
// a short vector untouched.
TEST(Vector2Helpers, NormalizeMatchesTheVectorTypeBitForBit) {
  const b2Vec2 samples[] = {{3, 4}, {0.1f, 0.7f}, {-5, 1e-3f}, {1e-8f, 0}, {0, 0}, {123456, -7}};
  for (const b2Vec2& sample : samples) {
    b2Vec2 ours = sample;
    b2Vec2 library = sample;
    EXPECT_EQ(std::bit_cast<uint32_t>(Vector2Normalize(ours)),
              std::bit_cast<uint32_t>(library.Normalize()));
    EXPECT_EQ(std::bit_cast<uint32_t>(ours.x), std::bit_cast<uint32_t>(library.x));
    EXPECT_EQ(std::bit_cast<uint32_t>(ours.y), std::bit_cast<uint32_t>(library.y));
  }
}

}  // namespace
