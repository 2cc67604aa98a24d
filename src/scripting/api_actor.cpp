#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

// Actors are engine-owned: one shared pointer userdata per actor, cleared when
// the actor goes away (ReleaseActorScriptHandle), never freed by Lua.
namespace luab {
void Stack<Actor*>::Push(lua_State* L, Actor* value) {
  // A kept CollisionInfo or HitResult may name an actor that has gone: nil then.
  if (!IsLiveActor(value)) {
    lua_pushnil(L);
    return;
  }
  if (value->script_handle.ref == -2) {
    PushPointer<Actor>(L, value);                                // stack: userdata
    value->script_handle.ref = luaL_ref(L, LUA_REGISTRYINDEX);   // stack: (empty)
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, value->script_handle.ref);  // stack: userdata
}

Actor* Stack<Actor*>::Get(lua_State* L, int index) {
  if (lua_isnil(L, index)) return nullptr;
  auto* box = static_cast<PointerBox*>(TestInstance<Actor>(L, index));
  if (box == nullptr) {
    throw ArgumentError(index, std::string("Actor expected, got ") + TypeNameAt(L, index));
  }
  if (box->object == nullptr) throw std::runtime_error("Actor no longer exists");
  return static_cast<Actor*>(box->object);
}
}  // namespace luab

namespace {
// Pushes a new table holding the values at keys 1, 2, ...
template <class List, class PushOne>
int PushSequence(lua_State* L, const List& list, PushOne push_one) {
  lua_createtable(L, static_cast<int>(list.size()), 0);  // stack: table
  lua_Integer index = 1;
  for (const auto& item : list) {
    push_one(item);                // stack: table, value
    lua_rawseti(L, -2, index++);   // stack: table
  }
  return 1;
}

// stack: self, type name
int Actor_GetComponents(lua_State* L) {
  Actor* self = luab::GetSelf<Actor>(L);
  std::string type_name = luab::Stack<std::string>::Get(L, 2);
  auto found = self->components_by_type.find(type_name);
  if (found == self->components_by_type.end()) {
    lua_newtable(L);  // stack: self, name, table
    return 1;
  }
  return PushSequence(L, found->second, [L](const auto& entry) { entry.second->PushTo(L); });
}

// stack: name
int Actor_FindAll(lua_State* L) {
  std::vector<Actor*> found = FindAllActors(luab::Stack<std::string>::Get(L, 1));
  return PushSequence(L, found, [L](Actor* actor) { luab::Stack<Actor*>::Push(L, actor); });
}

Actor* Actor_Find(const std::string& name) { return FindActor(name); }
Actor* Actor_Instantiate(const std::string& template_name) {
  return InstantiateActor(template_name);
}

// stack: value. Anything but a live actor is ignored.
int Actor_Destroy(lua_State* L) {
  auto* box = static_cast<luab::PointerBox*>(luab::TestInstance<Actor>(L, 1));
  if (box != nullptr && box->object != nullptr) DestroyActor(static_cast<Actor*>(box->object));
  return 0;
}
}  // namespace

void RegisterActorClass(lua_State* L) {
  luab::Class<Actor>(L, "Actor", luab::Ownership::EnginePointer)
      .Method<&Actor::GetName>("GetName")
      .Method<&Actor::GetID>("GetID")
      .Method<&Actor::GetComponentByKey>("GetComponentByKey")
      .Method<&Actor::GetComponent>("GetComponent")
      .Method<&Actor_GetComponents>("GetComponents")
      .Method<&Actor::AddComponent>("AddComponent")
      .Method<&Actor::RemoveComponent>("RemoveComponent");
}

void RegisterActorNamespace(lua_State* L) {
  luab::Namespace(L, "Actor")
      .Function<&Actor_Find>("Find")
      .Function<&Actor_FindAll>("FindAll")
      .Function<&Actor_Instantiate>("Instantiate")
      .Function<&Actor_Destroy>("Destroy");
}
