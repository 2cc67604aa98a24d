#include "scene/actor.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/process_exit.h"
#include "physics/collision_info.h"
#include "physics/physics_world.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"
#include "scripting/script_errors.h"

namespace {
// The actors' process-wide bookkeeping; the counters are never reset.
struct ActorTable {
  // Every actor object that exists, by id. Ids are never reused, so a stale id
  // finds nothing here even after its memory holds a new actor.
  std::unordered_map<int, Actor*> live;
  int next_id = 0;
  // Numbers the keys of components added by scripts ("r0", "r1", ...).
  int next_runtime_component = 0;
  bool components_waiting_to_start = false;
};
ActorTable actor_table;
}  // namespace

Actor* FindActorById(ActorId id) {
  auto found = actor_table.live.find(id.value);
  return found == actor_table.live.end() ? nullptr : found->second;
}

size_t LiveActorCount() { return actor_table.live.size(); }

void RefreshComponentsOfType(const std::string& type_name) {
  // In id order, so that OnReload runs in the same order every time.
  std::vector<int> ids;
  for (const auto& [id, actor] : actor_table.live) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (int id : ids) {
    Actor* actor = FindActorById(ActorId{id});
    if (actor == nullptr || !actor->alive) continue;
    auto of_type = actor->components_by_type.find(type_name);
    if (of_type == actor->components_by_type.end()) continue;
    // OnReload may add or remove components: walk a copy.
    const ComponentMap components = of_type->second;
    for (const auto& [key, component] : components) {
      // One not started yet is sorted into the lists at its start pass anyway.
      if (actor->components_to_start.find(key) != actor->components_to_start.end()) continue;
      const unsigned mask = ComponentFunctionMask(actor->name, component);
      for (unsigned function = kOnUpdate; function < kLifecycleFunctionCount; ++function) {
        if (mask & (1u << function)) {
          actor->lifecycle[function][key] = component;
        } else {
          actor->lifecycle[function].erase(key);
        }
      }
      CallComponentFunctionNamed(actor->name, component, "OnReload");
      if (FindActorById(ActorId{id}) == nullptr || !actor->alive) break;
    }
  }
}

ActorId ReserveActorId() { return ActorId{actor_table.next_id++}; }

bool TakeComponentsWaitingToStart() {
  const bool waiting = actor_table.components_waiting_to_start;
  actor_table.components_waiting_to_start = false;
  return waiting;
}

void AttachComponent(Actor& actor, const std::string& key, const ComponentRef& component) {
  actor.components[key] = component;
  std::string type_name = ReadComponentString(component, "type");
  if (type_name.empty()) ExitWithMessage("component type fail.");
  actor.components_by_type[type_name][key] = component;
  SetComponentKey(component, key);
  actor.components_to_start[key] = component;
  actor_table.components_waiting_to_start = true;
}

namespace {
void DeliverContactToActor(ActorId id, ContactEvent event, const CollisionInfo& info) {
  Actor* actor = FindActorById(id);
  if (actor == nullptr) return;
  switch (event) {
    case ContactEvent::kCollisionEnter: actor->OnCollisionEnter(info); break;
    case ContactEvent::kCollisionExit: actor->OnCollisionExit(info); break;
    case ContactEvent::kTriggerEnter: actor->OnTriggerEnter(info); break;
    case ContactEvent::kTriggerExit: actor->OnTriggerExit(info); break;
  }
}
}  // namespace

void InstallActorHooks() {
  PhysicsActorHooks hooks;
  hooks.is_live = [](ActorId id) { return FindActorById(id) != nullptr; };
  hooks.report_error = [](ActorId id, const std::string& text) {
    if (Actor* actor = FindActorById(id)) PrintActorError(actor->name, text);
  };
  hooks.contact = &DeliverContactToActor;
  SetPhysicsActorHooks(hooks);
}

Actor::Actor() : id(ReserveActorId().value) { actor_table.live.emplace(id, this); }

Actor::~Actor() {
  DestroyComponents();
  // Bodies that the OnDestroy functions did not reach go with the actor.
  ReleaseActorBodies(ActorId{id});
  for (const auto& [key, component] : components) ReleaseComponent(component);
  for (const auto& [key, component] : components_to_remove) ReleaseComponent(component);
  // From here on, every kept reference to this actor reads as gone.
  actor_table.live.erase(id);
}

void Actor::StartPass() {
  if (!components_to_start.empty()) {
    // Reading the fields may run script code; it must not see the map change under it.
    ComponentMap starting;
    starting.swap(components_to_start);
    for (const auto& [key, component] : starting) {
      unsigned mask = ComponentFunctionMask(name, component);
      for (unsigned function = 0; function < kLifecycleFunctionCount; ++function) {
        if (mask & (1u << function)) lifecycle[function][key] = component;
      }
    }
  }
  ComponentMap& on_start = lifecycle[kOnStart];
  if (on_start.empty()) return;
  Dispatch(kOnStart, true);
  on_start.clear();
}

namespace {
// The components of one actor's list for a function, while the actor lives.
// The list stays put during the sweep: lists change only in the passes' own
// steps, never while scripts run.
class ListSweep final : public LifecycleSweep {
 public:
  ListSweep(const Actor& actor, const ComponentMap& list) : actor_(actor), list_(list) {}
  const ComponentRef* Next() override {
    if (!actor_.alive || next_ == list_.size()) return nullptr;
    return &list_.begin()[static_cast<std::ptrdiff_t>(next_++)].second;
  }
  const std::string& OwnerName() const override { return actor_.name; }

 private:
  const Actor& actor_;
  const ComponentMap& list_;
  size_t next_ = 0;
};

// One function over every actor in order, as one sweep: an actor's list while
// it lives, then the next actor's. With `stop_for_removals`, it stops after an
// actor that has components waiting to be removed, so that its caller removes
// them (which calls OnDestroy) before the next actor's calls.
class PassSweep final : public LifecycleSweep {
 public:
  PassSweep(const std::vector<std::shared_ptr<Actor>>& actors, LifecycleFunction function,
            bool stop_for_removals)
      : actors_(actors), function_(function), stop_for_removals_(stop_for_removals) {}

  // The common case first: the current actor has more to call.
  const ComponentRef* Next() override {
    if (entry_ != end_ && actor_->alive) return &(entry_++)->second;
    return NextActor();
  }
  // Only asked after Next gave a component, so actor_ is that component's actor.
  const std::string& OwnerName() const override { return actor_->name; }

  // The actor the sweep stopped after, or null when it is over.
  Actor* finished() const { return finished_; }

 private:
  bool StopsFor(const Actor& actor) const {
    return stop_for_removals_ && !actor.components_to_remove.empty();
  }

  // The current actor is done (or destroyed): on to the next one with a call to make.
  const ComponentRef* NextActor() {
    Actor* done = actor_;
    actor_ = nullptr;
    entry_ = end_;
    finished_ = nullptr;
    if (done != nullptr && StopsFor(*done)) {
      finished_ = done;
      return nullptr;
    }
    const size_t count = actors_.size();
    while (index_ < count) {
      Actor* actor = actors_[index_++].get();
      const ComponentMap& list = actor->lifecycle[function_];
      if (actor->alive && !list.empty()) {
        actor_ = actor;
        entry_ = list.begin();
        end_ = list.end();
        return &(entry_++)->second;
      }
      if (StopsFor(*actor)) {
        finished_ = actor;
        return nullptr;
      }
    }
    return nullptr;
  }

  const std::vector<std::shared_ptr<Actor>>& actors_;
  const LifecycleFunction function_;
  const bool stop_for_removals_;
  size_t index_ = 0;        // of the next actor
  Actor* actor_ = nullptr;  // the current one
  ComponentMap::const_iterator entry_{};
  ComponentMap::const_iterator end_{};
  Actor* finished_ = nullptr;
};
}  // namespace

void UpdateActors(const std::vector<std::shared_ptr<Actor>>& actors) {
  PassSweep sweep(actors, kOnUpdate, false);
  RunLifecycleSweep(sweep, kOnUpdate, true);
}

void LateUpdateActors(const std::vector<std::shared_ptr<Actor>>& actors) {
  PassSweep sweep(actors, kOnLateUpdate, true);
  for (;;) {
    RunLifecycleSweep(sweep, kOnLateUpdate, true);
    if (sweep.finished() == nullptr) return;
    sweep.finished()->RemovePendingComponents();
  }
}

void Actor::RemovePendingComponents() {
  ComponentMap removing;
  removing.swap(components_to_remove);
  for (const auto& [key, component] : removing) {
    for (unsigned function = 0; function < kLifecycleFunctionCount; ++function) {
      if (function != kOnDestroy) lifecycle[function].erase(key);
    }
    ComponentMap& on_destroy = lifecycle[kOnDestroy];
    auto destroy = on_destroy.find(key);
    if (destroy != on_destroy.end()) {
      on_destroy.erase(destroy);
      CallComponentFunction(name, component, kOnDestroy, false);
    }
    ReleaseComponent(component);
  }
}

void Actor::Dispatch(LifecycleFunction function, bool check_enabled,
                     const CollisionInfo* collision) {
  ListSweep sweep(*this, lifecycle[function]);
  if (collision == nullptr) {
    RunLifecycleSweep(sweep, function, check_enabled);
    return;
  }
  const SweepArgument argument = CopiedArgument(*collision);
  RunLifecycleSweep(sweep, function, check_enabled, &argument);
}

void Actor::OnCollisionEnter(const CollisionInfo& collision) {
  Dispatch(kOnCollisionEnter, true, &collision);
}
void Actor::OnCollisionExit(const CollisionInfo& collision) {
  Dispatch(kOnCollisionExit, true, &collision);
}
void Actor::OnTriggerEnter(const CollisionInfo& collision) {
  Dispatch(kOnTriggerEnter, true, &collision);
}
void Actor::OnTriggerExit(const CollisionInfo& collision) {
  Dispatch(kOnTriggerExit, true, &collision);
}

void Actor::DestroyComponents() {
  ComponentMap destroying;
  destroying.swap(lifecycle[kOnDestroy]);
  for (const auto& [key, component] : destroying) {
    CallComponentFunction(name, component, kOnDestroy, false);
  }
}

ComponentRef Actor::GetComponentByKey(const std::string& key) const {
  auto found = components.find(key);
  return found == components.end() ? nullptr : found->second;
}

ComponentRef Actor::GetComponent(const std::string& type_name) const {
  auto found = components_by_type.find(type_name);
  if (found == components_by_type.end() || found->second.empty()) return nullptr;
  return found->second.begin()->second;
}

ComponentRef Actor::AddComponent(const std::string& type_name) {
  std::string key = "r" + std::to_string(actor_table.next_runtime_component++);
  ComponentRef component = MakeComponent(ActorId{id}, type_name, nullptr);
  AttachComponent(*this, key, component);
  return component;
}

void Actor::RemoveComponent(const ComponentRef& component) {
  SetComponentEnabled(component, false);
  std::string key = ReadComponentString(component, "key");
  std::string type_name = ReadComponentString(component, "type");
  auto found = components.find(key);
  // A component of another actor that shares the key is left alone here.
  if (found == components.end() || !SameComponent(found->second, component)) return;
  ComponentRef own = found->second;
  components.erase(found);
  auto by_type = components_by_type.find(type_name);
  if (by_type != components_by_type.end()) by_type->second.erase(key);
  components_to_start.erase(key);
  components_to_remove[key] = own;
}
