#include "physics/rigidbody.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"

// The physics component. Shared: a pointer userdata that owns its Rigidbody,
// whether an actor's component or made by Rigidbody(); freed when Lua collects
// it, which the actor's own reference prevents until the actor has let go of it.
void RegisterRigidbodyClass(lua_State* L) {
  luab::Class<Rigidbody> rigidbody = RegisterNativeComponentClass<Rigidbody, &Rigidbody::HeldBytes>(L);
  rigidbody.Method<&Rigidbody::SetPosition>("SetPosition")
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
      .Method<&Rigidbody::OnDestroy>("OnDestroy");
#define BIND_RIGIDBODY_PROPERTY(type, name, value) rigidbody.Property<&Rigidbody::name>(#name);
  RIGIDBODY_PROPERTIES(BIND_RIGIDBODY_PROPERTY)
#undef BIND_RIGIDBODY_PROPERTY
  rigidbody.Method<&Rigidbody::GetMass>("GetMass");
}
