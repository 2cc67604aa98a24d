#include "scripting/component.h"

#include "core/process_exit.h"
#include "particles/particle_system.h"
#include "physics/rigidbody.h"
#include "scripting/lua_binding.h"
#include "scripting/scripting.h"

namespace {
// Doubles within this bound become the nearest float; beyond it they stay doubles.
constexpr double kFloatRangeBound = 3.4028234e38;
constexpr int kComponentTableFields = 8;

void InjectComponentFields(Actor& actor, const ComponentRef& component) {
  component->Set("actor", &actor);
  component->Set("enabled", true);
}

void RegisterComponent(Actor& actor, const std::string& key, const ComponentRef& component) {
  actor.components[key] = component;
  std::string type_name = component->Get("type").ToString();
  if (type_name.empty()) ExitWithMessage("component type fail.");
  actor.components_by_type[type_name][key] = component;
  component->Set("key", key);
  actor.components_to_start[key] = component;
  components_waiting_to_start = true;
}

void ApplyComponentOverrides(const ComponentRef& component, const rapidjson::Value& overrides,
                             const std::string& key, const std::string& path) {
  lua_State* L = lua_state;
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

template <class Native>
ComponentRef MakeNative(const ComponentRef& parent) {
  Native* object = nullptr;
  if (parent != nullptr) {
    parent->Push();  // stack: parent userdata
    if (Native* prototype = luab::TestLiveInstance<Native>(lua_state, -1)) {
      object = new Native(*prototype);
    }
    lua_pop(lua_state, 1);  // stack: (empty)
  }
  if (object == nullptr) object = new Native();
  // Lua owns it: the actor's reference keeps it until the actor lets go of it.
  luab::PushPointer<Native>(lua_state, object, true);  // stack: userdata
  return std::make_shared<luab::LuaRef>(luab::LuaRef::PopFromStack(lua_state));
}
}  // namespace

void ReleaseComponent(const ComponentRef& component) {
  lua_State* L = lua_state;
  if (L == nullptr || component == nullptr) return;
  component->Push();  // stack: component
  size_t bytes = 0;
  if (const ParticleSystem* system = luab::TestLiveInstance<ParticleSystem>(L, -1)) {
    bytes = system->StorageBytes();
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

ComponentRef CreateLuaComponent(Actor& actor, const std::string& key,
                                const std::string& type_name, const ComponentRef& parent) {
  // Room for the injected fields and a few of the script's own: the table's fields
  // then sit next to it in memory instead of wherever a later rehash puts them.
  auto component = std::make_shared<luab::LuaRef>(
      luab::LuaRef::NewTable(lua_state, kComponentTableFields));
  EstablishInheritance(component, parent != nullptr ? parent : FindComponentType(type_name));
  InjectComponentFields(actor, component);
  RegisterComponent(actor, key, component);
  return component;
}

ComponentRef CreateNativeComponent(Actor& actor, const std::string& key,
                                   const std::string& type_name, const ComponentRef& parent) {
  ComponentRef component = type_name == "Rigidbody" ? MakeNative<Rigidbody>(parent)
                                                    : MakeNative<ParticleSystem>(parent);
  InjectComponentFields(actor, component);
  RegisterComponent(actor, key, component);
  return component;
}

void AddComponentFromJson(Actor& actor, const std::string& key, const std::string& type_name,
                          const ComponentRef& parent, const rapidjson::Value* overrides,
                          const std::string& path) {
  if (actor.components.find(key) == actor.components.end()) {
    if (native_component_types.count(type_name) != 0) {
      CreateNativeComponent(actor, key, type_name, parent);
    } else {
      CreateLuaComponent(actor, key, type_name, parent);
    }
  }
  if (overrides != nullptr) ApplyComponentOverrides(actor.components[key], *overrides, key, path);
}
