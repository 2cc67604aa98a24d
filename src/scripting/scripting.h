#pragma once
#include <cstdint>
#include <string>

#include "scripting/component_map.h"

struct lua_State;

// The engine's one Lua state; null until InitializeScripting.
lua_State* LuaState();

// Makes InitializeScripting seed math.random with `seed` before any component
// type loads, so a run draws the same numbers every time. Without it Lua picks
// a different seed each run.
void SetRandomSeed(int64_t seed);
// Creates the Lua state, lets `register_api` (the layer above, which knows the
// engine's classes) register the API, and loads every component type.
void InitializeScripting(void (*register_api)(lua_State*));
// The type table of a loaded component type; an unknown name is fatal.
ComponentRef FindComponentType(const std::string& name);
// Whether `name` is a native component type or a loaded one.
bool IsComponentType(const std::string& name);
// Ends the run as FindComponentType does for the unknown type `name`; a
// non-empty `where` (the file, actor and key that named it) begins the note on
// standard error.
[[noreturn]] void FailMissingComponentType(const std::string& name, const std::string& where);
// Reads the component type file at `path` from the game's files and runs it in
// `L` as start-up does; false with Lua's message (or why it cannot be read) in
// `reason`. `source` receives the file's text.
bool RunComponentTypeFile(lua_State* L, const std::string& path, std::string& source,
                          std::string& reason);

// Runs the component type file at `path` again. The type keeps its table, which
// takes the new version's fields and metatable, so live components keep their
// own fields and see the new functions; a new file makes a new type. A file that
// fails to load changes nothing: false, with the reason in `error`.
bool ReloadComponentType(const std::string& path, std::string& error);

// Warns once on standard error, naming `where`, when a file sets `field` on a
// component of the Lua type `type_name` and no field of that type has the name
// (a misspelt override makes a field nothing reads).
void WarnIfNoField(const std::string& type_name, const std::string& field,
                   const std::string& where);
// Makes `instance` read every field it lacks from `parent`.
void EstablishInheritance(const ComponentRef& instance, const ComponentRef& parent);
