#include "particles/particle_system.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"

// The particle component. Shared: a pointer userdata that owns its
// ParticleSystem, whether an actor's component or made by ParticleSystem();
// freed when Lua collects it, which the actor's own reference prevents until
// the actor has let go of it.
void RegisterParticleSystemClass(lua_State* L) {
  luab::Class<ParticleSystem> system =
      RegisterNativeComponentClass<ParticleSystem, &ParticleSystem::StorageBytes>(L);
  system.Method<&ParticleSystem::OnStart>("OnStart")
      .Method<&ParticleSystem::OnUpdate>("OnUpdate")
      .Method<&ParticleSystem::OnDestroy>("OnDestroy")
      .Method<&ParticleSystem::Play>("Play")
      .Method<&ParticleSystem::Stop>("Stop")
      .Method<&ParticleSystem::Burst>("Burst")
      .Method<&ParticleSystem::GetNumberOfParticles>("GetNumberOfParticles");
#define BIND_PARTICLE_SYSTEM_PROPERTY(type, name, value) \
  system.Property<&ParticleSystem::name>(#name);
  PARTICLE_SYSTEM_PROPERTIES(BIND_PARTICLE_SYSTEM_PROPERTY)
#undef BIND_PARTICLE_SYSTEM_PROPERTY
}
