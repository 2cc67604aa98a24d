#include "scripting/scripting.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/game_files.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"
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

// Loads `source`, the file at `path`, as luaL_loadfile loads a file: a UTF-8
// byte-order mark and a first line starting with '#' are skipped (the line
// break stays, so line numbers hold), and "@path" names the chunk in messages.
int LoadLuaFile(lua_State* L, std::string_view source, const std::string& path) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  if (!source.empty() && source[0] == '#') {
    const size_t line_end = source.find('\n');
    source.remove_prefix(line_end == std::string_view::npos ? source.size() : line_end);
  }
  const std::string chunk_name = "@" + path;
  return luaL_loadbufferx(L, source.data(), source.size(), chunk_name.c_str(), nullptr);
}

// package.searchers entry for a game run from an archive, where Lua's own file
// searcher sees no game file: "a.b" is the game file a/b.lua or a/b/init.lua,
// as "./?.lua;./?/init.lua" finds it in a game folder. stack: module name
int SearchGameModules(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  std::replace(name.begin(), name.end(), '.', '/');
  std::string tried;
  for (const std::string& path : {name + ".lua", name + "/init.lua"}) {
    std::string source;
    if (!ReadGameFile(path, source)) {
      tried += "\n\tno game file '" + path + "'";
      continue;
    }
    const std::string shown = "./" + path;
    if (LoadLuaFile(L, source, shown) != LUA_OK) {  // stack: name, error
      return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s",
                        lua_tostring(L, 1), shown.c_str(), lua_tostring(L, -1));
    }
    lua_pushstring(L, shown.c_str());  // stack: name, loader, file name
    return 2;
  }
  lua_pushstring(L, tried.c_str());  // stack: name, what was tried
  return 1;
}

// Puts SearchGameModules right after the preload searcher.
void InstallGameModuleSearcher(lua_State* L) {
  lua_getglobal(L, "package");              // stack: package
  lua_getfield(L, -1, "searchers");         // stack: package, searchers
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = count; i >= 2; --i) {
    lua_rawgeti(L, -1, i);                  // stack: package, searchers, searcher
    lua_rawseti(L, -2, i + 1);              // stack: package, searchers
  }
  lua_pushcfunction(L, &SearchGameModules); // stack: package, searchers, searcher
  lua_rawseti(L, -2, 2);                    // stack: package, searchers
  lua_pop(L, 2);                            // stack: (empty)
}

// Runs a type file's source as luaL_dofile runs a file. False with Lua's
// message (and the traceback of a runtime error) in `reason`.
bool RunTypeSource(lua_State* L, const std::string& source, const std::string& path,
                   std::string& reason) {
  bool loaded = LoadLuaFile(L, source, path) == LUA_OK;  // stack: chunk | error
  if (!loaded) reason = luab::ErrorText(L, -1);
  if (!loaded || !luab::TryCall(L, 0, 0, reason, &AddTraceback)) loaded = false;
  lua_settop(L, 0);
  return loaded;
}

// Learns what a loaded type offers to overrides, and warns of the misspellings
// a run can see: a callback it will never call, and (when scenes load)
// overrides of fields the type does not have.
void LearnTypeFields(lua_State* L, const std::string& source, const std::string& path,
                     const std::string& stem, const ComponentRef& type_table) {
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
  const std::string folder = GameFolder::kComponentTypes.folder;
  for (const std::string& file : ListGameFolder(folder)) {
    const std::string path = folder + "/" + file;
    const std::string stem = std::filesystem::path(file).stem().string();
    // Only a regular file is loaded: a FIFO would block start-up and a device
    // would never end. Anything else fails the way an unreadable file does.
    std::string source;
    if (!ReadGameFile(path, source)) ExitWithMessage("problem with lua file " + stem);
    const std::vector<std::string> globals_before = GlobalNames(L);
    std::string reason;
    if (!RunTypeSource(L, source, path, reason)) {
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
    LearnTypeFields(L, source, path, stem, type_table);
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
  // In a game folder Lua's own searchers find the game's modules, as before.
  if (GameRunsFromArchive()) InstallGameModuleSearcher(L);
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
  return scripting.component_types.contains(name) || FindNativeComponentType(name) != nullptr;
}

void FailMissingComponentType(const std::string& name, const std::string& where) {
  std::vector<std::string> known;
  for (const NativeComponentType& native : NativeComponentTypes()) known.push_back(native.name);
  for (const auto& [type_name, type_table] : scripting.component_types) {
    known.push_back(type_name);
  }
  ExitWithMessage("error: failed to locate component " + name,
                  "note: " + (where.empty() ? "" : where + ": ") +
                      MissingNameNote("component type", name, known));
}

bool RunComponentTypeFile(lua_State* L, const std::string& path, std::string& source,
                          std::string& reason) {
  if (!ReadGameFile(path, source)) {
    reason = path + " is not a readable regular file";
    return false;
  }
  return RunTypeSource(L, source, path, reason);
}

bool ReloadComponentType(const std::string& path, std::string& error) {
  lua_State* L = scripting.lua;
  const std::string stem = std::filesystem::path(path).stem().string();
  try {
    // The global as it was: put back if the new version fails, so that a
    // broken edit leaves the game on the old one.
    const luab::LuaRef before = luab::LuaRef::Global(L, stem.c_str());
    auto put_back = [&] {
      before.Push();                    // stack: before
      lua_setglobal(L, stem.c_str());   // stack: (empty)
    };
    std::string source;
    if (!RunComponentTypeFile(L, path, source, error)) {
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
    LearnTypeFields(L, source, path, stem, type_table);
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
