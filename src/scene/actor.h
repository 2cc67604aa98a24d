#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/actor_id.h"
#include "scripting/component_map.h"
#include "scripting/lifecycle_function.h"

struct CollisionInfo;

// An actor takes the next id when it is built and is in the id table
// (FindActorById) until it is freed. Copies would share an id, so there are none.
class alignas(64) Actor {
 public:
  Actor();
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  ~Actor();

  // What the three per-frame sweeps read comes first, so that a sweep over
  // thousands of actors touches as few cache lines per actor as possible.
  bool alive = true;
  ComponentMap components_to_start;
  // Per lifecycle function, the started components that define it, by key.
  std::array<ComponentMap, kLifecycleFunctionCount> lifecycle;
  ComponentMap components_to_remove;

  std::string name;
  const int id;
  bool dont_destroy = false;

  ComponentMap components;
  std::unordered_map<std::string, ComponentMap> components_by_type;

  void StartPass();
  // The late-update pass's last step for this actor: components removed during
  // the frame leave their lists, with their OnDestroy called.
  void RemovePendingComponents();

  // Called by the contact listener during the physics step.
  void OnCollisionEnter(const CollisionInfo& collision);
  void OnCollisionExit(const CollisionInfo& collision);
  void OnTriggerEnter(const CollisionInfo& collision);
  void OnTriggerExit(const CollisionInfo& collision);

  // Calls OnDestroy on every started component that has one; runs as the actor goes away.
  void DestroyComponents();

  // Script methods.
  const std::string& GetName() const { return name; }
  int GetID() const { return id; }
  ComponentRef GetComponentByKey(const std::string& key) const;
  ComponentRef GetComponent(const std::string& type_name) const;
  ComponentRef AddComponent(const std::string& type_name);
  void RemoveComponent(const ComponentRef& component);

 private:
  // Calls `function` on every component of its list while the actor lives.
  void Dispatch(LifecycleFunction function, bool check_enabled,
                const CollisionInfo* collision = nullptr);
};

// The update and the late-update pass over `actors`, in order. Each is one
// sweep of lifecycle calls (see RunLifecycleSweep); the late one removes an
// actor's pending components right after that actor's calls.
void UpdateActors(const std::vector<std::shared_ptr<Actor>>& actors);
void LateUpdateActors(const std::vector<std::shared_ptr<Actor>>& actors);

// Attaches a new component to the actor under `key`: it is found by key and by
// its `type` field (a component without one is fatal), its `key` field is set,
// and it starts in the next start pass.
void AttachComponent(Actor& actor, const std::string& key, const ComponentRef& component);

// Whether a component was attached since the last call; lets the start sweep
// skip a frame in which no actor has anything to start.
bool TakeComponentsWaitingToStart();

// Takes the next actor id without building an actor. A template takes one as it
// loads, as an actor would, so the ids scripts see do not depend on how
// templates are kept.
ActorId ReserveActorId();

// The live actor with this id, or null once it has been freed (or never was).
Actor* FindActorById(ActorId id);
// Installs what the lower layers call back into actors with (physics: whether
// an id lives, body problems, contact callbacks). The application calls it at
// start-up, before any Rigidbody starts.
void InstallActorHooks();

// After a component type was loaded again: the started components of that type
// on every live actor take their lifecycle lists from the functions they now
// have (OnStart is not run again), then their OnReload runs, if they have one.
void RefreshComponentsOfType(const std::string& type_name);

// Actor objects that exist now, registered or not.
size_t LiveActorCount();
