#pragma once
// Lua values as JSON text and back, for values a game keeps between runs: nil,
// booleans, numbers (integers stay integers), strings and tables of these.
#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

// Tables nested deeper than this are refused both ways: no stack can overflow.
constexpr int kMaxJsonValueDepth = 100;

// Encodes the value at `index`. A table whose keys are exactly 1..n becomes an
// array, any other an object whose members come integer keys first, in
// ascending order, then string keys in byte order, so equal values give equal
// text. Throws std::runtime_error saying what cannot be encoded and where
// (functions, userdata, cycles, NaN, non-UTF-8 strings, a string key that
// would read back as an integer), or when the text would pass `max_bytes`.
// Metatables are not consulted.
std::string EncodeLuaValueAsJson(lua_State* L, int index, size_t max_bytes);

// Parses `text` (strict JSON) and pushes its value: null as nil, integers as
// Lua integers, members whose names are integers written plainly ("7", "-2")
// under integer keys. False, with nothing pushed, when `text` is not valid JSON
// or nests deeper than kMaxJsonValueDepth.
bool PushJsonAsLuaValue(lua_State* L, std::string_view text);
