#include "particles/particle_system.h"
#include "api/api.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"

// The particle component. Shared: a pointer userdata that owns its
// ParticleSystem, whether an actor's component or made by ParticleSystem();
// freed when Lua collects it, which the actor's own reference prevents until
// the actor has let go of it.
void RegisterParticleSystemClass(lua_State* L) {
  luab::Class<ParticleSystem>(L, "ParticleSystem", luab::Ownership::EnginePointer)
      .Constructor()
      .Method<&ParticleSystem::OnStart>("OnStart")
      .Method<&ParticleSystem::OnUpdate>("OnUpdate")
      .Method<&ParticleSystem::OnDestroy>("OnDestroy")
      .Property<&ParticleSystem::enabled>("enabled")
      .Property<&ParticleSystem::key>("key")
      .Property<&ParticleSystem::type>("type")
      .Property<&ParticleSystem::actor>("actor")
      .Property<&ParticleSystem::x>("x")
      .Property<&ParticleSystem::y>("y")
      .Property<&ParticleSystem::frames_between_bursts>("frames_between_bursts")
      .Property<&ParticleSystem::burst_quantity>("burst_quantity")
      .Property<&ParticleSystem::duration_frames>("duration_frames")
      .Property<&ParticleSystem::image>("image")
      .Property<&ParticleSystem::gravity_scale_x>("gravity_scale_x")
      .Property<&ParticleSystem::gravity_scale_y>("gravity_scale_y")
      .Property<&ParticleSystem::start_speed_min>("start_speed_min")
      .Property<&ParticleSystem::start_speed_max>("start_speed_max")
      .Property<&ParticleSystem::rotation_speed_min>("rotation_speed_min")
      .Property<&ParticleSystem::rotation_speed_max>("rotation_speed_max")
      .Property<&ParticleSystem::start_scale_min>("start_scale_min")
      .Property<&ParticleSystem::start_scale_max>("start_scale_max")
      .Property<&ParticleSystem::end_scale>("end_scale")
      .Property<&ParticleSystem::drag_factor>("drag_factor")
      .Property<&ParticleSystem::angular_drag_factor>("angular_drag_factor")
      .Property<&ParticleSystem::sorting_order>("sorting_order")
      .Property<&ParticleSystem::rotation_min>("rotation_min")
      .Property<&ParticleSystem::rotation_max>("rotation_max")
      .Property<&ParticleSystem::emit_radius_max>("emit_radius_max")
      .Property<&ParticleSystem::emit_radius_min>("emit_radius_min")
      .Property<&ParticleSystem::emit_angle_min>("emit_angle_min")
      .Property<&ParticleSystem::emit_angle_max>("emit_angle_max")
      .Property<&ParticleSystem::start_color_r>("start_color_r")
      .Property<&ParticleSystem::start_color_g>("start_color_g")
      .Property<&ParticleSystem::start_color_b>("start_color_b")
      .Property<&ParticleSystem::start_color_a>("start_color_a")
      .Property<&ParticleSystem::end_color_r>("end_color_r")
      .Property<&ParticleSystem::end_color_g>("end_color_g")
      .Property<&ParticleSystem::end_color_b>("end_color_b")
      .Property<&ParticleSystem::end_color_a>("end_color_a")
      .Method<&ParticleSystem::Play>("Play")
      .Method<&ParticleSystem::Stop>("Stop")
      .Method<&ParticleSystem::Burst>("Burst")
      .Method<&ParticleSystem::GetNumberOfParticles>("GetNumberOfParticles");
}
