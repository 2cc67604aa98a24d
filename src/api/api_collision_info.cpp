#include "physics/collision_info.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"

// The record of one contact, handed to collision and trigger callbacks. Value
// type: scripts receive copies, owned by Lua; no constructor.
void RegisterCollisionInfoClass(lua_State* L) {
  luab::Class<CollisionInfo>(L, "CollisionInfo", luab::Ownership::Value)
      .Property<&CollisionInfo::other>("other")
      .Property<&CollisionInfo::point>("point")
      .Property<&CollisionInfo::relative_velocity>("relative_velocity")
      .Property<&CollisionInfo::normal>("normal");
}
