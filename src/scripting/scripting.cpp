#include "scripting/scripting.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/regular_file.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"
#include "scripting/script_errors.h"

namespace {
// Everything scripting keeps for the life of the process.
struct ScriptingState {
  lua_State* lua = nullptr;
  // Type tables of the loaded component types, by file stem.
  std::unordered_map<std::string, ComponentRef> component_types;
  std::optional<int64_t> random_seed;
};
ScriptingState scripting;

// math.randomseed(seed), called the way a script would.
void SeedRandom(lua_State* L, int64_t seed) {
  lua_getglobal(L, "math");                                   // stack: math
  lua_getfield(L, -1, "randomseed");                          // stack: math, randomseed
  lua_pushinteger(L, static_cast<lua_Integer>(seed));         // stack: math, randomseed, seed
  std::string ignored;  // the standard library's own function: nothing to report
  luab::TryCall(L, 1, 0, ignored);                            // stack: math
  lua_pop(L, 1);                                              // stack: (empty)
}

// Lua's own message, with the traceback when the chunk failed while running.
int AddTraceback(lua_State* L) {
  luaL_traceback(L, L, luab::ErrorText(L, 1).c_str(), 1);  // stack: error, message
  return 1;
}

// Names of the global table's string keys, in byte order.
std::vector<std::string> GlobalNames(lua_State* L) {
  std::vector<std::string> names;
  lua_pushglobaltable(L);  // stack: G
  lua_pushnil(L);          // stack: G, nil
  while (lua_next(L, -2) != 0) {  // stack: G, key, value
    if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
    lua_pop(L, 1);  // stack: G, key
  }
  lua_pop(L, 1);
  std::sort(names.begin(), names.end());
  return names;
}

// Why the file's global table was not found: what the global holds, and which
// globals the file added (a misspelt table name shows up there).
std::string MissingTypeTableNote(lua_State* L, const std::string& path, const std::string& stem,
                                 const std::vector<std::string>& globals_before) {
  const std::vector<std::string> globals_after = GlobalNames(L);
  std::vector<std::string> added;
  std::set_difference(globals_after.begin(), globals_after.end(), globals_before.begin(),
                      globals_before.end(), std::back_inserter(added));
  lua_getglobal(L, stem.c_str());  // stack: value
  std::string note = "note: " + path + " must define a global table named " + stem + "; " +
                     stem + " is " + luaL_typename(L, -1);
  lua_pop(L, 1);
  added.erase(std::remove(added.begin(), added.end(), stem), added.end());
  if (added.empty()) return note + ", and the file defined no other global";
  note += ", and the file defined ";
  for (size_t i = 0; i < added.size(); ++i) note += (i > 0 ? ", " : "") + added[i];
  return note;
}

void LoadComponentTypes(lua_State* L) {
  namespace fs = std::filesystem;
  const char* folder = GameFolder::kComponentTypes.folder;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string path = entry.path().string();
    const std::string stem = entry.path().stem().string();
    // Only a regular file is loaded: a FIFO would block start-up and a device
    // would never end. Anything else fails the way an unreadable file does.
    if (!IsRegularFile(path)) ExitWithMessage("problem with lua file " + stem);
    const std::vector<std::string> globals_before = GlobalNames(L);
    // luaL_dofile: the path is the chunk name, so error messages cite the file.
    std::string reason;
    bool loaded = luaL_loadfile(L, path.c_str()) == LUA_OK;  // stack: chunk | error
    if (!loaded) reason = luab::ErrorText(L, -1);
    if (!loaded || !luab::TryCall(L, 0, 0, reason, &AddTraceback)) {
      lua_settop(L, 0);
      ExitWithMessage("problem with lua file " + stem, "note: " + reason);
    }
    lua_settop(L, 0);
    auto type_table = std::make_shared<luab::LuaRef>(luab::LuaRef::Global(L, stem.c_str()));
    if (!type_table->IsTable()) {
      ExitWithMessage("error: component type " + stem + " is not a table",
                      MissingTypeTableNote(L, path, stem, globals_before));
    }
    scripting.component_types[stem] = type_table;
    try {
      type_table->Set("type", stem);
    } catch (const luab::LuaException& error) {
      ExitWithMessage("problem with lua file " + stem,
                      "note: " + path + ": the type table refused its field type: " + error.what());
    }
  }
}
}  // namespace

lua_State* LuaState() { return scripting.lua; }

void SetRandomSeed(int64_t seed) { scripting.random_seed = seed; }

void InitializeScripting(void (*register_api)(lua_State*)) {
  if (scripting.lua != nullptr) return;
  lua_State* L = luaL_newstate();
  scripting.lua = L;
  luaL_openlibs(L);
  if (scripting.random_seed) SeedRandom(L, *scripting.random_seed);
  register_api(L);
  InstallScriptErrorReport();
  LoadComponentTypes(L);
}

ComponentRef FindComponentType(const std::string& name) {
  auto found = scripting.component_types.find(name);
  if (found == scripting.component_types.end()) {
    std::vector<std::string> known;
    for (const NativeComponentType& native : NativeComponentTypes()) known.push_back(native.name);
    for (const auto& [type_name, type_table] : scripting.component_types) {
      known.push_back(type_name);
    }
    ExitWithMessage("error: failed to locate component " + name,
                    "note: " + MissingNameNote("component type", name, known));
  }
  return found->second;
}

void EstablishInheritance(const ComponentRef& instance, const ComponentRef& parent) {
  lua_State* L = scripting.lua;
  lua_createtable(L, 0, 1);          // stack: mt
  parent->Push();                    // stack: mt, parent
  lua_setfield(L, -2, "__index");    // stack: mt
  instance->Push();                  // stack: mt, instance
  lua_insert(L, -2);                 // stack: instance, mt
  lua_setmetatable(L, -2);           // stack: instance
  lua_pop(L, 1);
}
