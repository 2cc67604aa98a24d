#include "scripting/lifecycle.h"

#include "physics/collision_info.h"
#include "scripting/lua_binding.h"
#include "scripting/scripting.h"

const char* const kLifecycleFunctionNames[kLifecycleFunctionCount] = {
    "OnStart",          "OnUpdate",        "OnLateUpdate",   "OnDestroy",
    "OnCollisionEnter", "OnCollisionExit", "OnTriggerEnter", "OnTriggerExit"};

namespace {
// stack: component
int ReadFunctionMask(lua_State* L) {
  lua_Integer mask = 0;
  for (unsigned i = 0; i < kLifecycleFunctionCount; ++i) {
    if (lua_getfield(L, 1, kLifecycleFunctionNames[i]) == LUA_TFUNCTION) mask |= (1 << i);
    lua_pop(L, 1);
  }
  lua_pushinteger(L, mask);  // stack: component, mask
  return 1;
}

// upvalue 1: "enabled"; stack: component, function name, check enabled, [collision]
int CallFunction(lua_State* L) {
  const int nargs = lua_gettop(L);
  lua_pushvalue(L, 2);  // stack: ..., name
  lua_gettable(L, 1);   // stack: ..., f
  if (lua_toboolean(L, 3)) {
    lua_pushvalue(L, lua_upvalueindex(1));  // stack: ..., f, "enabled"
    lua_gettable(L, 1);                     // stack: ..., f, enabled
    if (!lua_toboolean(L, -1)) return 0;
    lua_pop(L, 1);  // stack: ..., f
  }
  lua_pushvalue(L, 1);  // stack: ..., f, component
  if (nargs >= 4) {
    lua_pushvalue(L, 4);  // stack: ..., f, component, collision
    lua_call(L, 2, 0);
  } else {
    lua_call(L, 1, 0);
  }
  return 0;
}

// The calling closure and the function names, made once: the per-call path then
// pushes registry slots instead of hashing strings.
struct CallKeys {
  int call_function = LUA_NOREF;
  int names[kLifecycleFunctionCount] = {};
};

const CallKeys& Keys(lua_State* L) {
  static CallKeys keys;
  if (keys.call_function == LUA_NOREF) {
    lua_pushstring(L, "enabled");          // stack: "enabled"
    lua_pushcclosure(L, &CallFunction, 1);  // stack: closure
    keys.call_function = luaL_ref(L, LUA_REGISTRYINDEX);
    for (unsigned i = 0; i < kLifecycleFunctionCount; ++i) {
      lua_pushstring(L, kLifecycleFunctionNames[i]);  // stack: name
      keys.names[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
  }
  return keys;
}

void ReportTopError(const Actor& actor, lua_State* L) {
  std::string text = luab::ErrorText(L, -1);
  lua_pop(L, 1);
  actor.ReportError(text);
}
}  // namespace

unsigned ComponentFunctionMask(const Actor& actor, const ComponentRef& component) {
  lua_State* L = lua_state;
  lua_pushcfunction(L, &ReadFunctionMask);  // stack: f
  component->Push();                        // stack: f, component
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {    // stack: mask | error
    ReportTopError(actor, L);
    return 0;
  }
  auto mask = static_cast<unsigned>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return mask;
}

void CallComponentFunction(const Actor& actor, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const CollisionInfo* collision) {
  lua_State* L = lua_state;
  const CallKeys& keys = Keys(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, keys.call_function);    // stack: f
  component->Push();                                        // stack: f, component
  lua_rawgeti(L, LUA_REGISTRYINDEX, keys.names[function]);  // stack: f, component, name
  lua_pushboolean(L, check_enabled);                        // stack: f, component, name, check
  int nargs = 3;
  if (collision != nullptr) {
    luab::Stack<CollisionInfo>::Push(L, *collision);  // stack: ..., collision copy
    ++nargs;
  }
  if (lua_pcall(L, nargs, 0, 0) != LUA_OK) ReportTopError(actor, L);  // stack: [error]
}

std::string ReadComponentString(const ComponentRef& component, const char* field) {
  return component->Get(field).ToString();
}

void SetComponentEnabled(const ComponentRef& component, bool enabled) {
  component->Set("enabled", enabled);
}

bool SameComponent(const ComponentRef& a, const ComponentRef& b) { return a->RawEquals(*b); }
