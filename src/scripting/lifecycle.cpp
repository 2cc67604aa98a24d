#include "scripting/lifecycle.h"

#include "base/profiler.h"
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

// The key strings, made once: a call then copies a stack slot instead of
// hashing a C string.
struct CallKeys {
  int enabled = LUA_NOREF;
  int names[kLifecycleFunctionCount] = {};
};

const CallKeys& Keys(lua_State* L) {
  static CallKeys keys;
  if (keys.enabled == LUA_NOREF) {
    lua_pushliteral(L, "enabled");  // stack: "enabled"
    keys.enabled = luaL_ref(L, LUA_REGISTRYINDEX);
    for (unsigned i = 0; i < kLifecycleFunctionCount; ++i) {
      lua_pushstring(L, kLifecycleFunctionNames[i]);  // stack: name
      keys.names[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
  }
  return keys;
}

void ReportCallError(const std::string& actor_name, lua_State* L, const std::string& text,
                     const char* function_name = nullptr) {
  if (NoteScriptError(L, actor_name, text, function_name)) PrintActorError(actor_name, text);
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

// One entry into a sweep's protected region. It lives in RunLifecycleSweep's
// frame, so a sweep started from inside a call (nested sweeps) has its own.
struct Region {
  LifecycleSweep* sweep;
  const SweepArgument* argument;  // null: the functions take the component only
  bool check_enabled;
  int timing_slot;  // the profiled call under way, -1 when none
};

// The protected region of a sweep: calls the components the sweep gives until
// it gives none. An error leaves the region; RunLifecycleSweep reports it and
// enters again, and the sweep, already past the failed component, goes on with
// the next. Only the calls' own errors can leave early, so nothing but Lua
// values needs unwinding.
// stack: region, function name, "enabled"
int SweepRegion(lua_State* L) {
  constexpr int kName = 2;
  constexpr int kEnabled = 3;
  constexpr int kComponent = 4;
  Region& region = *static_cast<Region*>(lua_touserdata(L, 1));
  const int nargs = region.argument != nullptr ? 2 : 1;
  const bool profiled = ProfilerEnabled();
  while (const ComponentRef* component = region.sweep->Next()) {
    (*component)->PushTo(L);  // stack: ..., component
    if (profiled) {
      region.timing_slot = TypeTimingSlot(L, kComponent);
      BeginScriptCall();
    }
    lua_pushvalue(L, kName);          // stack: ..., component, name
    lua_gettable(L, kComponent);      // stack: ..., component, f
    bool call = true;
    if (region.check_enabled) {
      lua_pushvalue(L, kEnabled);     // stack: ..., component, f, "enabled"
      lua_gettable(L, kComponent);    // stack: ..., component, f, enabled
      call = lua_toboolean(L, -1) != 0;
      lua_pop(L, 1);                  // stack: ..., component, f
    }
    if (call) {
      lua_pushvalue(L, kComponent);  // stack: ..., component, f, component
      // stack: ..., component, f, component[, argument]
      if (region.argument != nullptr) region.argument->push(L, region.argument->value);
      lua_call(L, nargs, 0);  // stack: ..., component
    }
    if (profiled) {
      EndScriptCall(region.timing_slot);
      region.timing_slot = -1;
    }
    lua_settop(L, kEnabled);  // stack: region, name, "enabled"
  }
  return 0;
}

// The sweep of a single component.
class OneComponent final : public LifecycleSweep {
 public:
  OneComponent(const std::string& actor_name, const ComponentRef& component)
      : actor_name_(actor_name), component_(&component) {}
  const ComponentRef* Next() override {
    const ComponentRef* next = component_;
    component_ = nullptr;
    return next;
  }
  const std::string& OwnerName() const override { return actor_name_; }

 private:
  const std::string& actor_name_;
  const ComponentRef* component_;
};
}  // namespace

unsigned ComponentFunctionMask(const std::string& actor_name, const ComponentRef& component) {
  lua_State* L = LuaState();
  lua_pushcfunction(L, &ReadFunctionMask);  // stack: f
  component->Push();                        // stack: f, component
  std::string error;
  if (!luab::TryCall(L, 1, 1, error)) {     // stack: mask | (empty)
    ReportCallError(actor_name, L, error);
    return 0;
  }
  auto mask = static_cast<unsigned>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return mask;
}

void RunLifecycleSweep(LifecycleSweep& sweep, LifecycleFunction function, bool check_enabled,
                       const SweepArgument* argument) {
  lua_State* L = LuaState();
  const CallKeys& keys = Keys(L);
  Region region{&sweep, argument, check_enabled, -1};
  std::string error;
  for (;;) {
    lua_pushcfunction(L, &SweepRegion);                       // stack: region function
    lua_pushlightuserdata(L, &region);                        // stack: f, region
    lua_rawgeti(L, LUA_REGISTRYINDEX, keys.names[function]);  // stack: f, region, name
    lua_rawgeti(L, LUA_REGISTRYINDEX, keys.enabled);          // stack: f, region, name, "enabled"
    if (luab::TryCall(L, 3, 0, error, &KeepScriptErrorTraceback)) return;  // stack: (as before)
    if (region.timing_slot >= 0) {
      EndScriptCall(region.timing_slot);
      region.timing_slot = -1;
    }
    ReportCallError(sweep.OwnerName(), L, error, kLifecycleFunctionNames[function]);
  }
}

void CallComponentFunction(const std::string& actor_name, const ComponentRef& component,
                           LifecycleFunction function, bool check_enabled,
                           const SweepArgument* argument) {
  OneComponent sweep(actor_name, component);
  RunLifecycleSweep(sweep, function, check_enabled, argument);
}

namespace {
// stack: component, name -> (calls component[name](component) when it is a function)
int CallNamedFunction(lua_State* L) {
  lua_pushvalue(L, 2);                             // stack: component, name, name
  if (lua_gettable(L, 1) != LUA_TFUNCTION) return 0;  // stack: component, name, f
  lua_pushvalue(L, 1);                             // stack: component, name, f, component
  lua_call(L, 1, 0);                               // stack: component, name
  return 0;
}
}  // namespace

void CallComponentFunctionNamed(const std::string& actor_name, const ComponentRef& component,
                                const char* function_name) {
  lua_State* L = LuaState();
  lua_pushcfunction(L, &CallNamedFunction);  // stack: f
  component->Push();                         // stack: f, component
  lua_pushstring(L, function_name);          // stack: f, component, name
  std::string error;
  if (!luab::TryCall(L, 2, 0, error, &KeepScriptErrorTraceback)) {
    ReportCallError(actor_name, L, error, function_name);
  }
}

std::string ReadComponentString(const ComponentRef& component, const char* field) {
  return component->Get(field).ToString();
}

void SetComponentEnabled(const ComponentRef& component, bool enabled) {
  component->Set("enabled", enabled);
}

bool SameComponent(const ComponentRef& a, const ComponentRef& b) { return a->RawEquals(*b); }
