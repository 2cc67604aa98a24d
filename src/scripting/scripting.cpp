#include "scripting/scripting.h"

#include <filesystem>
#include <optional>

#include "core/process_exit.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

lua_State* lua_state = nullptr;
std::unordered_map<std::string, ComponentRef> component_types;
const std::unordered_set<std::string> native_component_types = {"Rigidbody", "ParticleSystem"};

namespace {
constexpr const char* kComponentTypesPath = "resources/component_types";

std::optional<int64_t> random_seed;

// math.randomseed(seed), called the way a script would.
void SeedRandom(lua_State* L, int64_t seed) {
  lua_getglobal(L, "math");                                   // stack: math
  lua_getfield(L, -1, "randomseed");                          // stack: math, randomseed
  lua_pushinteger(L, static_cast<lua_Integer>(seed));         // stack: math, randomseed, seed
  if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);         // stack: math
  lua_pop(L, 1);                                              // stack: (empty)
}

void LoadComponentTypes() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(kComponentTypesPath, ec)) return;
  for (const auto& entry : fs::directory_iterator(kComponentTypesPath, ec)) {
    const std::string path = entry.path().string();
    const std::string stem = entry.path().stem().string();
    // luaL_dofile: the path is the chunk name, so error messages cite the file.
    if (luaL_loadfile(lua_state, path.c_str()) != LUA_OK ||  // stack: chunk | error
        lua_pcall(lua_state, 0, 0, 0) != LUA_OK) {            // stack: (empty) | error
      lua_settop(lua_state, 0);
      ExitWithMessage("problem with lua file " + stem);
    }
    auto type_table = std::make_shared<luab::LuaRef>(luab::LuaRef::Global(lua_state, stem.c_str()));
    if (!type_table->IsTable()) {
      ExitWithMessage("error: component type " + stem + " is not a table");
    }
    component_types[stem] = type_table;
    try {
      type_table->Set("type", stem);
    } catch (const luab::LuaException& error) {
      ExitWithMessage("problem with lua file " + stem);
    }
  }
}
}  // namespace

void SetRandomSeed(int64_t seed) { random_seed = seed; }

void InitializeScripting() {
  if (lua_state != nullptr) return;
  lua_state = luaL_newstate();
  luaL_openlibs(lua_state);
  if (random_seed) SeedRandom(lua_state, *random_seed);
  RegisterScriptingApi(lua_state);
  LoadComponentTypes();
}

ComponentRef FindComponentType(const std::string& name) {
  auto found = component_types.find(name);
  if (found == component_types.end()) {
    ExitWithMessage("error: failed to locate component " + name);
  }
  return found->second;
}

void EstablishInheritance(const ComponentRef& instance, const ComponentRef& parent) {
  lua_State* L = lua_state;
  lua_createtable(L, 0, 1);          // stack: mt
  parent->Push();                    // stack: mt, parent
  lua_setfield(L, -2, "__index");    // stack: mt
  instance->Push();                  // stack: mt, instance
  lua_insert(L, -2);                 // stack: instance, mt
  lua_setmetatable(L, -2);           // stack: instance
  lua_pop(L, 1);
}
