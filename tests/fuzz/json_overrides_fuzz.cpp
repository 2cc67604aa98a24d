// JSON reading as resource files are read, then the conversion of each member
// of the root object (as the overrides of one component) into Lua values.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <lua.hpp>
#include <rapidjson/document.h>

#include "base/json_file.h"
#include "scripting/component.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = luaL_newstate();
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;  // fmemopen refuses an empty buffer
  rapidjson::Document document;
  const bool parsed = ParseJsonStream(file, document);
  std::fclose(file);
  if (!parsed || !document.IsObject()) return 0;
  lua_settop(L, 0);
  lua_newtable(L);  // stack: component
  for (const auto& member : document.GetObject()) {
    const OverrideConversion conversion = PushOverrideValue(L, member.value);
    if (conversion != OverrideConversion::Pushed) {
      if (lua_gettop(L) != 1) __builtin_trap();  // nothing pushed
      continue;
    }
    lua_setfield(L, 1, member.name.GetString());  // stack: component
  }
  if (lua_gettop(L) != 1) __builtin_trap();
  lua_settop(L, 0);
  return 0;
}
