#include "physics/collision_info.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"

// One shape a ray met, from Physics.Raycast and Physics.RaycastAll. Value type:
// scripts receive copies, owned by Lua; no constructor.
void RegisterHitResultClass(lua_State* L) {
  luab::Class<HitResult>(L, "HitResult", luab::Ownership::Value)
      .Property<&HitResult::actor>("actor")
      .Property<&HitResult::point>("point")
      .Property<&HitResult::normal>("normal")
      .Property<&HitResult::is_trigger>("is_trigger");
}
