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
// Makes `instance` read every field it lacks from `parent`.
void EstablishInheritance(const ComponentRef& instance, const ComponentRef& parent);
