#pragma once
// The Lua side of the actor passes, kept out of the actor code.
#include <string>

#include "scripting/component_map.h"
#include "scripting/lifecycle_function.h"
#include "scripting/lua_binding.h"

extern const char* const kLifecycleFunctionNames[kLifecycleFunctionCount];

// One bit per lifecycle field of the component that holds a function.
// A failing read is reported as an error of the actor named `actor_name` and gives 0.
unsigned ComponentFunctionMask(const std::string& actor_name, const ComponentRef& component);

// The components a sweep calls, in order, handed out one at a time by the
// caller that owns them (the scene's passes).
class LifecycleSweep {
 public:
  // The next component to call, or null when the sweep stops. Runs inside the
  // sweep's protected region, so it must neither call into Lua nor throw; the
  // component must stay alive until the next call of Next.
  virtual const ComponentRef* Next() = 0;
  // The name of the actor of the component Next gave last: its errors are
  // reported as that actor's.
  virtual const std::string& OwnerName() const = 0;

 protected:
  ~LifecycleSweep() = default;
};

// The second argument of every call of a sweep (the collision, for the contact
// functions). Each call gets a copy of its own, pushed by `push`: a script may
// change the one it got.
struct SweepArgument {
  const void* value;
  void (*push)(lua_State* L, const void* value);
};

// The argument that hands each call a copy of `value`, of a registered value class.
template <class T>
SweepArgument CopiedArgument(const T& value) {
  return {&value, [](lua_State* L, const void* copied) {
            luab::Stack<T>::Push(L, *static_cast<const T*>(copied));
          }};
}

// Calls component.<function>(component[, argument]) on every component the
// sweep gives, skipping one whose `enabled` is nil or false when `check_enabled`
// is set. The function and `enabled` are read again for every call. A Lua error
// is reported as an error of the owner of the component that raised it (see
// PrintActorError) and the sweep goes on with the next one; nothing is thrown.
// All the calls run inside one protected call (entered again after each
// error), so a call costs no more than the script's own work plus a table read
// or two.
void RunLifecycleSweep(LifecycleSweep& sweep, LifecycleFunction function, bool check_enabled,
                       const SweepArgument* argument = nullptr);

// RunLifecycleSweep for one component of the actor named `actor_name`.
void CallComponentFunction(const std::string& actor_name, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const SweepArgument* argument = nullptr);

// Calls component.<function_name>(component) when that field holds a function
// (no `enabled` test); an error is reported as the actor's, as in a sweep.
void CallComponentFunctionNamed(const std::string& actor_name, const ComponentRef& component,
                                const char* function_name);

// Protected field access on a component; a failure throws luab::LuaException.
std::string ReadComponentString(const ComponentRef& component, const char* field);
void SetComponentEnabled(const ComponentRef& component, bool enabled);
// Whether both refer to the same Lua value.
bool SameComponent(const ComponentRef& a, const ComponentRef& b);
