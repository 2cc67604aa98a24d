#pragma once
// The Lua side of the actor passes, kept out of the actor code.
#include <string>

#include "scripting/component_map.h"
#include "scripting/lifecycle_function.h"

extern const char* const kLifecycleFunctionNames[kLifecycleFunctionCount];

struct CollisionInfo;

// One bit per lifecycle field of the component that holds a function.
// A failing read is reported as an error of the actor named `actor_name` and gives 0.
unsigned ComponentFunctionMask(const std::string& actor_name, const ComponentRef& component);

// Calls component.<name>(component[, collision]) in protected mode, unless
// `check_enabled` is set and the component's `enabled` is nil or false.
// A Lua error is reported as an error of the actor named `actor_name`; nothing
// is thrown.
void CallComponentFunction(const std::string& actor_name, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const CollisionInfo* collision = nullptr);

// Protected field access on a component; a failure throws luab::LuaException.
std::string ReadComponentString(const ComponentRef& component, const char* field);
void SetComponentEnabled(const ComponentRef& component, bool enabled);
// Whether both refer to the same Lua value.
bool SameComponent(const ComponentRef& a, const ComponentRef& b);
