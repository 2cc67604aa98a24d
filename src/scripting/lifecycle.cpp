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

// stack: component, function index, check enabled, [collision]
int CallFunction(lua_State* L) {
  const int nargs = lua_gettop(L);
  const auto function = static_cast<unsigned>(lua_tointeger(L, 2));
  lua_getfield(L, 1, kLifecycleFunctionNames[function]);  // stack: ..., f
  if (lua_toboolean(L, 3)) {
    lua_getfield(L, 1, "enabled");  // stack: ..., f, enabled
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
  lua_pushcfunction(L, &CallFunction);  // stack: f
  component->Push();                    // stack: f, component
  lua_pushinteger(L, function);         // stack: f, component, function
  lua_pushboolean(L, check_enabled);    // stack: f, component, function, check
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

void ReleaseActorScriptHandle(Actor& actor) {
  if (actor.script_handle.ref == -2 || lua_state == nullptr) return;
  lua_rawgeti(lua_state, LUA_REGISTRYINDEX, actor.script_handle.ref);  // stack: userdata
  auto* box = static_cast<luab::PointerBox*>(lua_touserdata(lua_state, -1));
  if (box != nullptr) box->object = nullptr;
  lua_pop(lua_state, 1);
  luaL_unref(lua_state, LUA_REGISTRYINDEX, actor.script_handle.ref);
  actor.script_handle.ref = -2;
}
