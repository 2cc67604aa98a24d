#include "physics/rigidbody.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"

// The physics component. Shared: a pointer userdata that owns its Rigidbody,
// whether an actor's component or made by Rigidbody(); freed when Lua collects
// it, which the actor's own reference prevents until the actor has let go of it.
void RegisterRigidbodyClass(lua_State* L) {
  luab::Class<Rigidbody>(L, "Rigidbody", luab::Ownership::EnginePointer)
      .Constructor()
      .Method<&Rigidbody::SetPosition>("SetPosition")
      .Method<&Rigidbody::GetPosition>("GetPosition")
      .Method<&Rigidbody::SetRotation>("SetRotation")
      .Method<&Rigidbody::GetRotation>("GetRotation")
      .Method<&Rigidbody::SetGravityScale>("SetGravityScale")
      .Method<&Rigidbody::GetGravityScale>("GetGravityScale")
      .Method<&Rigidbody::AddForce>("AddForce")
      .Method<&Rigidbody::SetVelocity>("SetVelocity")
      .Method<&Rigidbody::GetVelocity>("GetVelocity")
      .Method<&Rigidbody::SetAngularVelocity>("SetAngularVelocity")
      .Method<&Rigidbody::GetAngularVelocity>("GetAngularVelocity")
      .Method<&Rigidbody::SetUpDirection>("SetUpDirection")
      .Method<&Rigidbody::GetUpDirection>("GetUpDirection")
      .Method<&Rigidbody::SetRightDirection>("SetRightDirection")
      .Method<&Rigidbody::GetRightDirection>("GetRightDirection")
      .Method<&Rigidbody::OnStart>("OnStart")
      .Method<&Rigidbody::OnDestroy>("OnDestroy")
      .Property<&Rigidbody::enabled>("enabled")
      .Property<&Rigidbody::key>("key")
      .Property<&Rigidbody::type>("type")
      .Property<&Rigidbody::actor>("actor")
      .Property<&Rigidbody::x>("x")
      .Property<&Rigidbody::y>("y")
      .Property<&Rigidbody::body_type>("body_type")
      .Property<&Rigidbody::precise>("precise")
      .Property<&Rigidbody::rotation>("rotation")
      .Property<&Rigidbody::gravity_scale>("gravity_scale")
      .Property<&Rigidbody::density>("density")
      .Property<&Rigidbody::angular_friction>("angular_friction")
      .Property<&Rigidbody::has_collider>("has_collider")
      .Property<&Rigidbody::collider_type>("collider_type")
      .Property<&Rigidbody::width>("width")
      .Property<&Rigidbody::height>("height")
      .Property<&Rigidbody::radius>("radius")
      .Property<&Rigidbody::friction>("friction")
      .Property<&Rigidbody::bounciness>("bounciness")
      .Property<&Rigidbody::has_trigger>("has_trigger")
      .Property<&Rigidbody::trigger_type>("trigger_type")
      .Property<&Rigidbody::trigger_width>("trigger_width")
      .Property<&Rigidbody::trigger_height>("trigger_height")
      .Property<&Rigidbody::trigger_radius>("trigger_radius");
}
