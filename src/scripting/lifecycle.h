#pragma once
// The Lua side of the actor passes, kept out of the actor code.
#include <string>

#include "scene/actor.h"
#include "scripting/lifecycle_function.h"

extern const char* const kLifecycleFunctionNames[kLifecycleFunctionCount];

// One bit per lifecycle field of the component that holds a function.
// A failing read is reported on the actor and gives 0.
unsigned ComponentFunctionMask(const Actor& actor, const ComponentRef& component);

// Calls component.<name>(component[, collision]) in protected mode, unless
// `check_enabled` is set and the component's `enabled` is nil or false.
// A Lua error is reported on the actor; nothing is thrown.
void CallComponentFunction(const Actor& actor, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const CollisionInfo* collision = nullptr);

// Protected field access on a component; a failure throws luab::LuaException.
std::string ReadComponentString(const ComponentRef& component, const char* field);
void SetComponentEnabled(const ComponentRef& component, bool enabled);
// Whether both refer to the same Lua value.
bool SameComponent(const ComponentRef& a, const ComponentRef& b);
