#include "scripting/lifecycle.h"

#include "core/profiler.h"
#include "physics/collision_info.h"
#include "scripting/lua_binding.h"
#include "scripting/script_errors.h"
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

void ReportTopError(const std::string& actor_name, lua_State* L,
                    const char* function_name = nullptr) {
  std::string text = luab::ErrorText(L, -1);
  lua_pop(L, 1);
  PrintActorError(actor_name, text);
  NoteScriptError(L, actor_name, text, function_name);
}

// How many __index tables the profiler follows to find a component's type.
constexpr int kTypeLookupDepth = 8;

// The profiler's row for the component at `index`: the `type` field read
// through the chain of __index tables without running any metamethod (a
// script's metamethod must not run twice, nor fail here), or the class name of
// a native component.
int TypeTimingSlot(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) return ScriptTimingSlot(luab::TypeNameAt(L, index));
  lua_pushvalue(L, index);  // stack: t
  for (int hop = 0; hop < kTypeLookupDepth; ++hop) {
    lua_pushliteral(L, "type");  // stack: t, "type"
    if (lua_rawget(L, -2) == LUA_TSTRING) {  // stack: t, type
      const int slot = ScriptTimingSlot(lua_tostring(L, -1));
      lua_pop(L, 2);
      return slot;
    }
    lua_pop(L, 1);                              // stack: t
    if (!lua_getmetatable(L, -1)) break;        // stack: t, mt
    lua_pushliteral(L, "__index");              // stack: t, mt, "__index"
    const int next = lua_rawget(L, -2);         // stack: t, mt, parent
    lua_remove(L, -2);                          // stack: t, parent
    lua_remove(L, -2);                          // stack: parent
    if (next != LUA_TTABLE) break;
  }
  lua_pop(L, 1);
  return ScriptTimingSlot("?");
}
}  // namespace

unsigned ComponentFunctionMask(const std::string& actor_name, const ComponentRef& component) {
  lua_State* L = LuaState();
  lua_pushcfunction(L, &ReadFunctionMask);  // stack: f
  component->Push();                        // stack: f, component
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) {    // stack: mask | error
    ReportTopError(actor_name, L);
    return 0;
  }
  auto mask = static_cast<unsigned>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return mask;
}

void CallComponentFunction(const std::string& actor_name, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const CollisionInfo* collision) {
  lua_State* L = LuaState();
  const CallKeys& keys = Keys(L);
  lua_pushcfunction(L, &KeepScriptErrorTraceback);          // stack: handler
  const int handler = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, keys.call_function);    // stack: handler, f
  component->Push();                                        // stack: handler, f, component
  lua_rawgeti(L, LUA_REGISTRYINDEX, keys.names[function]);  // stack: ..., component, name
  lua_pushboolean(L, check_enabled);                        // stack: ..., component, name, check
  int nargs = 3;
  if (collision != nullptr) {
    luab::Stack<CollisionInfo>::Push(L, *collision);  // stack: ..., collision copy
    ++nargs;
  }
  int timing_slot = -1;
  if (ProfilerEnabled()) {
    timing_slot = TypeTimingSlot(L, handler + 2);
    BeginScriptCall();
  }
  const int status = lua_pcall(L, nargs, 0, handler);  // stack: handler, [error]
  if (timing_slot >= 0) EndScriptCall(timing_slot);
  if (status != LUA_OK) {
    ReportTopError(actor_name, L, kLifecycleFunctionNames[function]);  // stack: handler
  }
  lua_pop(L, 1);
}

std::string ReadComponentString(const ComponentRef& component, const char* field) {
  return component->Get(field).ToString();
}

void SetComponentEnabled(const ComponentRef& component, bool enabled) {
  component->Set("enabled", enabled);
}

bool SameComponent(const ComponentRef& a, const ComponentRef& b) { return a->RawEquals(*b); }
