#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "scripting/actor_id_stack.h"
#include "scripting/component_map.h"
#include "scripting/lua_binding.h"

// A component type the engine provides in C++ (every other type is a Lua file),
// as one entry of a table: scripting makes and releases components from that
// table and names no concrete type. Each type brings its entry from its class
// wrapper (api/api_<type>.cpp) through RegisterNativeComponentClass. Overrides
// reach a component the way a script's assignments do, through its class's
// property setters, which the wrapper registers from the type's property list.
struct NativeComponentType {
  std::string name;
  // Pushes a new component that Lua owns: a copy of `prototype` when that is a
  // live component of this type, else one with every default. stack: +1
  void (*push_new)(lua_State* L, const ComponentRef& prototype) = nullptr;
  // Bytes that the value at `index` holds outside its small userdata, which the
  // collector cannot see; 0 when it is not a component of this type. Null for a
  // type that holds none. stack: unchanged
  size_t (*held_bytes)(lua_State* L, int index) = nullptr;
};

// Adds the type to the table; an entry of the same name is replaced.
void RegisterNativeComponentType(const NativeComponentType& type);
// The registered type named `name`, or null.
const NativeComponentType* FindNativeComponentType(const std::string& name);
// Every registered type, in registration order.
const std::vector<NativeComponentType>& NativeComponentTypes();

namespace native_component_detail {
template <class T>
void PushNew(lua_State* L, const ComponentRef& prototype) {
  T* object = nullptr;
  if (prototype != nullptr) {
    prototype->Push();  // stack: prototype
    if (T* original = luab::TestLiveInstance<T>(L, -1)) object = new T(*original);
    lua_pop(L, 1);  // stack: (empty)
  }
  if (object == nullptr) object = new T();
  // Lua owns it: the actor's reference keeps it until the actor lets go of it.
  luab::PushPointer<T>(L, object, true);  // stack: userdata
}

template <class T, size_t (T::*Bytes)() const>
size_t HeldBytes(lua_State* L, int index) {
  const T* object = luab::TestLiveInstance<T>(L, index);
  return object != nullptr ? (object->*Bytes)() : 0;
}
}  // namespace native_component_detail

// Registers T as a native component type: its table entry, and its class under
// T::kTypeName, owned by Lua, with T() as constructor and the identity
// properties every component has (enabled, key, type, actor). `HeldBytes`, when
// given, is T's member function `size_t () const` that tells what a component
// holds outside its userdata. The caller adds the type's methods and its own
// properties to the class returned.
template <class T, auto HeldBytes = nullptr>
luab::Class<T> RegisterNativeComponentClass(lua_State* L) {
  NativeComponentType type{T::kTypeName, &native_component_detail::PushNew<T>};
  if constexpr (!std::is_null_pointer_v<decltype(HeldBytes)>) {
    type.held_bytes = &native_component_detail::HeldBytes<T, HeldBytes>;
  }
  RegisterNativeComponentType(type);
  luab::Class<T> bound(L, T::kTypeName, luab::Ownership::LuaOwned);
  bound.Constructor()
      .template Property<&T::enabled>("enabled")
      .template Property<&T::key>("key")
      .template Property<&T::type>("type")
      .template Property<&T::actor>("actor");
  return bound;
}
