// A save file on any bytes: Load gives a value or refuses the whole file, and
// a value it gives saves again to text that loads to the same text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "scripting/lua_json.h"
#include "storage/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = luaL_newstate();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lua_settop(L, 0);
  if (!PushJsonAsLuaValue(L, text)) {
    if (lua_gettop(L) != 0) __builtin_trap();  // a refusal pushes nothing
    return 0;
  }
  std::string saved;
  try {
    saved = EncodeLuaValueAsJson(L, -1, kMaxSaveBytes);
  } catch (const std::runtime_error&) {
    return 0;  // only the size bound: everything Load gives can be saved
  }
  lua_settop(L, 0);
  if (!PushJsonAsLuaValue(L, saved)) __builtin_trap();
  if (EncodeLuaValueAsJson(L, -1, kMaxSaveBytes) != saved) __builtin_trap();
  lua_settop(L, 0);
  return 0;
}
