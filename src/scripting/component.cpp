#include "scripting/component.h"

#include "base/process_exit.h"
#include "scripting/event_bus.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"
#include "scripting/scripting.h"

namespace {
// Doubles within this bound become the nearest float; beyond it they stay doubles.
constexpr double kFloatRangeBound = 3.4028234e38;
constexpr int kComponentTableFields = 8;
}  // namespace

ComponentRef MakeComponent(ActorId owner, const std::string& type_name,
                           const ComponentRef& parent) {
  lua_State* L = LuaState();
  ComponentRef component;
  if (const NativeComponentType* native = FindNativeComponentType(type_name)) {
    native->push_new(L, parent);  // stack: userdata
    component = std::make_shared<luab::LuaRef>(luab::LuaRef::PopFromStack(L));
  } else {
    // Room for the injected fields and a few of the script's own: the table's fields
    // then sit next to it in memory instead of wherever a later rehash puts them.
    component = std::make_shared<luab::LuaRef>(luab::LuaRef::NewTable(L, kComponentTableFields));
    EstablishInheritance(component, parent != nullptr ? parent : FindComponentType(type_name));
  }
  // The owner as Lua sees it: the actor's one shared userdata while it lives.
  component->Set("actor", owner);
  component->Set("enabled", true);
  return component;
}

void SetComponentKey(const ComponentRef& component, const std::string& key) {
  component->Set("key", key);
}

void ApplyComponentOverrides(const ComponentRef& component, const rapidjson::Value& overrides,
                             const std::string& key, const std::string& path) {
  lua_State* L = LuaState();
  for (auto member = overrides.MemberBegin(); member != overrides.MemberEnd(); ++member) {
    std::string name(member->name.GetString(), member->name.GetStringLength());
    const OverrideConversion conversion = PushOverrideValue(L, member->value);  // stack: value?
    if (conversion == OverrideConversion::NotAValue) {
      ExitWithMessage("error: component " + key + " in " + path + " sets " + name +
                      " to an array or object, which components cannot hold\n");
    }
    if (conversion == OverrideConversion::Skipped) continue;
    try {
      component->SetRef(name.c_str(), luab::LuaRef::PopFromStack(L));
    } catch (const luab::LuaException& error) {
      ExitWithMessage("error: component " + key + " in " + path + " cannot take " + name +
                      ": " + error.what() + "\n");
    }
  }
}

void ReleaseComponent(const ComponentRef& component) {
  lua_State* L = LuaState();
  if (L == nullptr || component == nullptr) return;
  EndSubscriptionsOf(*component);
  component->Push();  // stack: component
  size_t bytes = 0;
  for (const NativeComponentType& native : NativeComponentTypes()) {
    if (native.held_bytes != nullptr) bytes += native.held_bytes(L, -1);
  }
  lua_pop(L, 1);  // stack: (empty)
  constexpr size_t kKilobyte = 1024;
  if (bytes >= kKilobyte) lua_gc(L, LUA_GCSTEP, static_cast<int>(bytes / kKilobyte));
}

OverrideConversion PushOverrideValue(lua_State* L, const rapidjson::Value& value) {
  if (value.IsString()) {
    lua_pushstring(L, value.GetString());  // up to the first NUL
  } else if (value.IsBool()) {
    lua_pushboolean(L, value.GetBool());
  } else if (value.IsDouble()) {
    double number = value.GetDouble();
    if (number >= -kFloatRangeBound && number <= kFloatRangeBound) {
      lua_pushnumber(L, static_cast<float>(number));
    } else {
      lua_pushnumber(L, number);
    }
  } else if (value.IsInt()) {
    lua_pushinteger(L, value.GetInt());
  } else if (value.IsNull()) {
    lua_pushinteger(L, 0);
  } else if (value.IsNumber()) {
    return OverrideConversion::Skipped;  // an integer beyond 32 bits
  } else {
    return OverrideConversion::NotAValue;
  }
  return OverrideConversion::Pushed;
}
