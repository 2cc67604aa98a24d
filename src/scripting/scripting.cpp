#include "scripting/scripting.h"

#include <filesystem>

#include "core/process_exit.h"
#include "core/regular_file.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

lua_State* lua_state = nullptr;
std::unordered_map<std::string, ComponentRef> component_types;
const std::unordered_set<std::string> native_component_types = {"Rigidbody", "ParticleSystem"};

namespace {
constexpr const char* kComponentTypesPath = "resources/component_types";

void LoadComponentTypes() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(kComponentTypesPath, ec)) return;
  for (const auto& entry : fs::directory_iterator(kComponentTypesPath, ec)) {
    const std::string path = entry.path().string();
    const std::string stem = entry.path().stem().string();
    // Only a regular file is loaded: a FIFO would block start-up and a device
    // would never end. Anything else fails the way an unreadable file does.
    if (!IsRegularFile(path)) ExitWithMessage("problem with lua file " + stem);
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

void InitializeScripting() {
  if (lua_state != nullptr) return;
  lua_state = luaL_newstate();
  luaL_openlibs(lua_state);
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
