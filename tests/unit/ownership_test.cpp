#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_world.h>
#include <lua.hpp>

#include "allocation_counter.h"
#include "api/api.h"
#include "particles/particle_system.h"
#include "physics/collision_info.h"
#include "physics/physics_world.h"
#include "physics/rigidbody.h"
#include "scene/actor.h"
#include "scripting/actor_id_stack.h"
#include "scripting/lua_binding.h"
#include "scripting/scripting.h"

// Who frees what: native components belong to Lua once made, actors are found by
// id. Each test runs in its own process (one Lua state per process).
namespace {

// Runs a chunk in the engine's state; returns its error text, or "" on success.
std::string RunLua(const std::string& code) {
  if (luaL_dostring(LuaState(), code.c_str()) == LUA_OK) return "";
  std::string text = lua_tostring(LuaState(), -1);
  lua_pop(LuaState(), 1);
  return text;
}

std::string GlobalString(const char* name) {
  lua_getglobal(LuaState(), name);
  std::string text = lua_isstring(LuaState(), -1) ? lua_tostring(LuaState(), -1) : "(not a string)";
  lua_pop(LuaState(), 1);
  return text;
}

void CollectGarbage() { lua_gc(LuaState(), LUA_GCCOLLECT, 0); }

// Whether a script can still use the component held in global `name`.
bool ComponentWorks(const char* name) {
  return RunLua(std::string(name) + ".enabled = false; assert(" + name + ".enabled == false)") == "";
}

int PhysicsBodies() { return PhysicsWorld() == nullptr ? 0 : PhysicsWorld()->GetBodyCount(); }

// 50 actors, each with a Rigidbody and a ParticleSystem, made and let go of.
// While the actors live a full collection frees nothing: their components keep
// working. Once they are gone, the second round (after the first has brought
// every table and cache to its size) leaves no heap block behind.
TEST(Ownership, NativeComponentsOfReleasedActorsAreFreed) {
  InitializeScripting(&RegisterScriptingApi);
  InstallActorHooks();
  const size_t live_actors = LiveActorCount();
  auto round = [&] {
    std::vector<std::shared_ptr<Actor>> actors;
    for (int i = 0; i < 50; ++i) {
      actors.push_back(std::make_shared<Actor>());
      actors.back()->AddComponent("Rigidbody");
      actors.back()->AddComponent("ParticleSystem");
    }
    CollectGarbage();  // the actors still hold them
    EXPECT_EQ(LiveActorCount(), live_actors + 50);
    for (const char* type : {"Rigidbody", "ParticleSystem"}) {
      luab::Stack<ComponentRef>::Push(LuaState(), actors.back()->GetComponent(type));
      lua_setglobal(LuaState(), "held");
      EXPECT_TRUE(ComponentWorks("held")) << type;
      ASSERT_EQ(RunLua("held = nil"), "");
    }
    actors.clear();
    CollectGarbage();
    EXPECT_EQ(LiveActorCount(), live_actors);
  };
  round();
  const int64_t blocks = LiveHeapAllocations();
  round();
  EXPECT_EQ(LiveHeapAllocations(), blocks);
}

// A script that keeps a native component past its actor's end keeps a working,
// detached object: its actor reads nil, it has no body, and it goes once the
// script lets go (a body it built then goes with it). A kept actor raises
// "Actor no longer exists"; destroying it again does nothing.
TEST(Ownership, KeptComponentOutlivesItsActorAndKeptActorIsStale) {
  InitializeScripting(&RegisterScriptingApi);
  InstallActorHooks();
  auto actor = std::make_shared<Actor>();
  luab::Stack<ComponentRef>::Push(LuaState(), actor->AddComponent("Rigidbody"));
  lua_setglobal(LuaState(), "body");
  luab::Stack<ComponentRef>::Push(LuaState(), actor->AddComponent("ParticleSystem"));
  lua_setglobal(LuaState(), "system");
  luab::Stack<Actor*>::Push(LuaState(), actor.get());
  lua_setglobal(LuaState(), "kept");
  ASSERT_EQ(RunLua("body:OnStart(); system:OnStart(); system:Burst()"), "");

  actor.reset();
  CollectGarbage();
  ASSERT_EQ(RunLua("body.x = 3; body:SetPosition(Vector2(1, 2))\n"
                "local p = body:GetPosition()\n"
                "result = tostring(body.actor) .. ' ' .. p.x .. ' ' .. p.y .. ' ' ..\n"
                "  body:GetMass() .. ' ' .. tostring(system.actor) .. ' ' ..\n"
                "  system:GetNumberOfParticles()\n"
                "Actor.Destroy(kept)\n"
                "local ok, err = pcall(function() return kept:GetName() end)\n"
                "stale = tostring(ok) .. ' ' .. err"),
            "");
  // The body went with the actor, so the position is the Rigidbody's own x and y.
  EXPECT_EQ(GlobalString("result"), "nil 1.0 2.0 0.0 nil 1");
  EXPECT_NE(GlobalString("stale").find("false"), std::string::npos);
  EXPECT_NE(GlobalString("stale").find("Actor no longer exists"), std::string::npos);

  // Started again it builds a body of its own; letting go of the Rigidbody
  // takes that body out of the world at the next step.
  const int bodies = PhysicsBodies();
  ASSERT_EQ(RunLua("body:OnStart()"), "");
  EXPECT_EQ(PhysicsBodies(), bodies + 1);
  ASSERT_EQ(RunLua("body = nil; system = nil"), "");
  CollectGarbage();
  StepPhysicsWorld();
  EXPECT_EQ(PhysicsBodies(), bodies);
}

// Records name actors by id: one kept past its actor's end reads nil, even
// when a new actor is built in the very memory the old one had.
TEST(Ownership, StaleRecordStaysNilAfterTheMemoryIsReused) {
  InitializeScripting(&RegisterScriptingApi);
  InstallActorHooks();
  alignas(Actor) unsigned char storage[sizeof(Actor)];
  Actor* doomed = new (storage) Actor();
  luab::Stack<CollisionInfo>::Push(LuaState(), CollisionInfo{ActorId{doomed->id}});
  lua_setglobal(LuaState(), "record");
  luab::Stack<HitResult>::Push(LuaState(), HitResult{ActorId{doomed->id}});
  lua_setglobal(LuaState(), "hit");
  luab::Stack<Actor*>::Push(LuaState(), doomed);
  lua_setglobal(LuaState(), "kept");
  ASSERT_EQ(RunLua("assert(record.other == kept and hit.actor == kept)"), "");
  doomed->~Actor();

  for (int i = 0; i < 100; ++i) {
    Actor* newcomer = new (storage) Actor();
    ASSERT_EQ(RunLua("assert(record.other == nil and hit.actor == nil)"), "") << i;
    EXPECT_NE(RunLua("return kept:GetName()").find("Actor no longer exists"), std::string::npos);
    newcomer->~Actor();
  }
}

}  // namespace
