#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "scene/component_map.h"

struct CollisionInfo;

// The Lua userdata that stands for an actor, made on first use and shared by
// every script that holds the actor. Copies of an actor (templates) get their own.
struct ActorScriptHandle {
  int ref = -2;  // registry reference; -2 means none yet
  ActorScriptHandle() = default;
  ActorScriptHandle(const ActorScriptHandle&) {}
  ActorScriptHandle& operator=(const ActorScriptHandle&) { return *this; }
};

// Marks an actor object as existing from construction to destruction. Records
// that scripts keep (a CollisionInfo, a HitResult) hold plain actor pointers; the
// binding asks IsLiveActor before it turns such a pointer into the actor's userdata.
class LiveActorMark {
 protected:
  LiveActorMark();
  LiveActorMark(const LiveActorMark&) : LiveActorMark() {}
  LiveActorMark& operator=(const LiveActorMark&) { return *this; }
  ~LiveActorMark();
  friend bool IsLiveActor(const class Actor* actor);
};

// Whether `actor` points at an actor object that still exists. Never reads *actor.
bool IsLiveActor(const class Actor* actor);

class alignas(64) Actor : public LiveActorMark {
 public:
  Actor() = default;
  Actor(const Actor&) = default;
  ~Actor();

  // What the three per-frame sweeps read comes first, so that a sweep over
  // thousands of actors touches as few cache lines per actor as possible.
  bool alive = true;
  ComponentMap components_to_start;
  ComponentMap on_start;
  ComponentMap on_update;
  ComponentMap on_late_update;
  ComponentMap components_to_remove;

  std::string name;
  int id = -1;
  bool dont_destroy = false;

  ComponentMap components;
  std::unordered_map<std::string, ComponentMap> components_by_type;
  ComponentMap on_destroy;
  ComponentMap on_collision_enter;
  ComponentMap on_collision_exit;
  ComponentMap on_trigger_enter;
  ComponentMap on_trigger_exit;

  ActorScriptHandle script_handle;

  void StartPass();
  void UpdatePass();
  void LateUpdatePass();

  // Called by the contact listener during the physics step.
  void OnCollisionEnter(const CollisionInfo& collision);
  void OnCollisionExit(const CollisionInfo& collision);
  void OnTriggerEnter(const CollisionInfo& collision);
  void OnTriggerExit(const CollisionInfo& collision);

  // Calls OnDestroy on every started component that has one; runs as the actor goes away.
  void DestroyComponents();

  // Prints the error in red: "<name> : <text>".
  void ReportError(const std::string& error_text) const;

  // Script methods.
  const std::string& GetName() const { return name; }
  int GetID() const { return id; }
  ComponentRef GetComponentByKey(const std::string& key) const;
  ComponentRef GetComponent(const std::string& type_name) const;
  ComponentRef AddComponent(const std::string& type_name);
  void RemoveComponent(const ComponentRef& component);

 private:
  void DispatchCollision(const ComponentMap& list, unsigned function,
                         const CollisionInfo& collision);
};

// Set whenever a component is attached; lets the start sweep skip a frame in
// which no actor has anything to start.
extern bool components_waiting_to_start;

// Process-wide counters, never reset.
extern int next_actor_id;
extern int next_runtime_component_id;

// Builds an actor from a JSON actor record (not registered). `path` names the
// file for error messages.
std::shared_ptr<Actor> ActorFromJson(const rapidjson::Value& record, const std::string& path);
