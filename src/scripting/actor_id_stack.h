#pragma once
// How an ActorId crosses into Lua: as the actor's userdata while the actor
// lives, as nil once it has gone (a kept CollisionInfo, HitResult or component
// then reads nil). From Lua: an actor, or nil for none; a gone actor is an error.
#include "base/actor_id.h"
#include "scripting/lua_binding.h"

namespace luab {
template <>
struct Stack<ActorId> {
  static void Push(lua_State* L, ActorId id);
  static ActorId Get(lua_State* L, int index);
};
}  // namespace luab
