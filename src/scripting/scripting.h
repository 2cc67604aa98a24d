#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "scene/actor.h"

struct lua_State;

extern lua_State* lua_state;
extern std::unordered_map<std::string, ComponentRef> component_types;
extern const std::unordered_set<std::string> native_component_types;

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
