#include "scripting/scripting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/regular_file.h"
#include "scripting/lua_binding.h"
#include "scripting/script_errors.h"
#include "scripting/type_fields.h"

namespace {
// Everything scripting keeps for the life of the process.
struct ScriptingState {
  lua_State* lua = nullptr;
  // Type tables of the loaded component types, by file stem.
  std::unordered_map<std::string, ComponentRef> component_types;
  // What each loaded Lua type offers to overrides, for the warnings below.
  std::unordered_map<std::string, std::set<std::string>> type_fields;
  // "type.field" of the overrides already warned about: each is told once.
  std::set<std::string> warned_overrides;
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

// Runs a type file as luaL_dofile does: its path is the chunk name, so error
// messages cite the file. False with Lua's message (and the traceback of a
// runtime error) in `reason`.
bool RunTypeFile(lua_State* L, const std::string& path, std::string& reason) {
  bool loaded = luaL_loadfile(L, path.c_str()) == LUA_OK;  // stack: chunk | error
  if (!loaded) reason = luab::ErrorText(L, -1);
  if (!loaded || !luab::TryCall(L, 0, 0, reason, &AddTraceback)) loaded = false;
  lua_settop(L, 0);
  return loaded;
}

// Learns what a loaded type offers to overrides, and warns of the misspellings
// a run can see: a callback it will never call, and (when scenes load)
// overrides of fields the type does not have.
void LearnTypeFields(lua_State* L, const std::string& path, const std::string& stem,
                     const ComponentRef& type_table) {
  std::ifstream source_file(path, std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(source_file)),
                           std::istreambuf_iterator<char>());
  type_table->Push();  // stack: type table
  scripting.type_fields[stem] = LuaTypeFields(L, -1, source);
  for (const auto& [function_name, meant] : MisspeltCallbacks(L, -1)) {
    std::cerr << "warning: " << path << ": " << stem << "." << function_name
              << " is not a callback the engine calls; did you mean " << meant << "?"
              << std::endl;
  }
  lua_settop(L, 0);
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
    std::string reason;
    if (!RunTypeFile(L, path, reason)) {
      ExitWithMessage("problem with lua file " + stem, "note: " + reason);
    }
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
    LearnTypeFields(L, path, stem, type_table);
  }
}

// Gives the table `old` exactly the fields and metatable of `fresh`. Raw
// accesses only: no script runs. Clearing a field during a traversal is allowed.
void ReplaceTableContents(lua_State* L, const ComponentRef& old, const luab::LuaRef& fresh) {
  old->Push();    // stack: old
  fresh.Push();   // stack: old, fresh
  lua_pushnil(L);  // stack: old, fresh, nil
  while (lua_next(L, -3) != 0) {  // stack: old, fresh, key, value
    lua_pop(L, 1);                // stack: old, fresh, key
    lua_pushvalue(L, -1);         // stack: old, fresh, key, key
    lua_pushnil(L);               // stack: old, fresh, key, key, nil
    lua_rawset(L, -5);            // stack: old, fresh, key
  }
  lua_pushnil(L);                 // stack: old, fresh, nil
  while (lua_next(L, -2) != 0) {  // stack: old, fresh, key, value
    lua_pushvalue(L, -2);         // stack: old, fresh, key, value, key
    lua_insert(L, -2);            // stack: old, fresh, key, key, value
    lua_rawset(L, -5);            // stack: old, fresh, key
  }
  if (!lua_getmetatable(L, -1)) lua_pushnil(L);  // stack: old, fresh, mt | nil
  lua_setmetatable(L, -3);                       // stack: old, fresh
  lua_pop(L, 2);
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
  if (found == scripting.component_types.end()) FailMissingComponentType(name, "");
  return found->second;
}

bool IsComponentType(const std::string& name) {
  return scripting.component_types.contains(name) ||
         std::find(std::begin(kNativeComponentTypes), std::end(kNativeComponentTypes), name) !=
             std::end(kNativeComponentTypes);
}

void FailMissingComponentType(const std::string& name, const std::string& where) {
  std::vector<std::string> known(std::begin(kNativeComponentTypes),
                                 std::end(kNativeComponentTypes));
  for (const auto& [type_name, type_table] : scripting.component_types) {
    known.push_back(type_name);
  }
  ExitWithMessage("error: failed to locate component " + name,
                  "note: " + (where.empty() ? "" : where + ": ") +
                      MissingNameNote("component type", name, known));
}

bool ReloadComponentType(const std::string& path, std::string& error) {
  lua_State* L = scripting.lua;
  const std::string stem = std::filesystem::path(path).stem().string();
  if (!IsRegularFile(path)) {
    error = path + " is not a readable regular file";
    return false;
  }
  try {
    // The global as it was: put back if the new version fails, so that a
    // broken edit leaves the game on the old one.
    const luab::LuaRef before = luab::LuaRef::Global(L, stem.c_str());
    auto put_back = [&] {
      before.Push();                    // stack: before
      lua_setglobal(L, stem.c_str());   // stack: (empty)
    };
    if (!RunTypeFile(L, path, error)) {
      put_back();
      return false;
    }
    const luab::LuaRef fresh = luab::LuaRef::Global(L, stem.c_str());
    if (!fresh.IsTable()) {
      put_back();
      error = path + " must define a global table named " + stem;
      return false;
    }
    auto known = scripting.component_types.find(stem);
    ComponentRef type_table;
    if (known == scripting.component_types.end()) {
      type_table = std::make_shared<luab::LuaRef>(fresh);
      scripting.component_types[stem] = type_table;
    } else {
      // The live components, and the templates' prototypes, read through the
      // type table they were made with: it takes the new contents and stays.
      type_table = known->second;
      ReplaceTableContents(L, type_table, fresh);
      type_table->Push();              // stack: type table
      lua_setglobal(L, stem.c_str());  // stack: (empty)
    }
    type_table->Set("type", stem);
    LearnTypeFields(L, path, stem, type_table);
  } catch (const luab::LuaException& exception) {
    lua_settop(L, 0);
    error = path + ": " + exception.what();
    return false;
  }
  return true;
}

void WarnIfNoField(const std::string& type_name, const std::string& field,
                   const std::string& where) {
  auto fields = scripting.type_fields.find(type_name);
  if (fields == scripting.type_fields.end()) return;
  const std::string note = UnknownFieldNote(type_name, fields->second, field);
  if (note.empty() || !scripting.warned_overrides.insert(type_name + "." + field).second) return;
  std::cerr << "warning: " << where << ": " << note << std::endl;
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
