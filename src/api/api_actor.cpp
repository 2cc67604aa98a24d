#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "api/api.h"
#include "api/push_sequence.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"

namespace {
// The identity of the Actor class: a script's actor is its id.
Actor* ActorWithId(int id) { return FindActorById(ActorId{id}); }
int IdOfActor(const Actor& actor) { return actor.id; }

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

// stack: value. Anything but a live actor is ignored.
int Actor_Destroy(lua_State* L) {
  if (Actor* actor = luab::TestLiveInstance<Actor>(L, 1)) DestroyActor(actor);
  return 0;
}
}  // namespace

// Records that name an actor (CollisionInfo.other, HitResult.actor) cross as
// the actor's userdata; a gone actor crosses as nil.
namespace luab {
void Stack<ActorId>::Push(lua_State* L, ActorId id) {
  Stack<Actor*>::Push(L, FindActorById(id));  // a gone actor pushes nil
}

ActorId Stack<ActorId>::Get(lua_State* L, int index) {
  Actor* actor = Stack<Actor*>::Get(L, index);
  return actor == nullptr ? ActorId{} : ActorId{actor->id};
}
}  // namespace luab

// Engine-owned, by id: one shared userdata per actor that finds the actor by its
// id on every use, so a script that keeps an actor past its end gets
// "Actor no longer exists" instead of freed memory. Lua never frees actors.
void RegisterActorClass(lua_State* L) {
  luab::Class<Actor>(L, "Actor", luab::Ownership::EngineId)
      .Identity(&ActorWithId, &IdOfActor)
      .Method<&Actor::GetName>("GetName")
      .Method<&Actor::GetID>("GetID")
      .Method<&Actor::GetComponentByKey>("GetComponentByKey")
      .Method<&Actor::GetComponent>("GetComponent")
      .Method<&Actor_GetComponents>("GetComponents")
      .Method<&Actor::AddComponent>("AddComponent")
      .Method<&Actor::RemoveComponent>("RemoveComponent");
}

// Namespace of plain functions on the scene's actors; what they return is the
// Actor class above.
void RegisterActorNamespace(lua_State* L) {
  luab::Namespace(L, "Actor")
      .Function<&FindActor>("Find")
      .Function<&Actor_FindAll>("FindAll")
      .Function<&InstantiateActor>("Instantiate")
      .Function<&Actor_Destroy>("Destroy");
}
