#include "scene/actor.h"

#include <iostream>
#include <unordered_map>

#include "core/json_file.h"
#include "core/process_exit.h"
#include "physics/physics_world.h"
#include "scene/templates.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"
#include "scripting/scripting.h"

bool components_waiting_to_start = false;
int next_actor_id = 0;
int next_runtime_component_id = 0;

namespace {
// Every actor object that exists, by id. Ids are never reused, so a stale id
// finds nothing here even after its memory holds a new actor.
std::unordered_map<int, Actor*> live_actors;
}  // namespace

Actor* FindActorById(ActorId id) {
  auto found = live_actors.find(id.value);
  return found == live_actors.end() ? nullptr : found->second;
}

size_t LiveActorCount() { return live_actors.size(); }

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
    if (Actor* actor = FindActorById(id)) actor->ReportError(text);
  };
  hooks.contact = &DeliverContactToActor;
  SetPhysicsActorHooks(hooks);
}

Actor::Actor() : id(next_actor_id++) { live_actors.emplace(id, this); }


Actor::~Actor() {
  DestroyComponents();
  // Bodies that the OnDestroy functions did not reach go with the actor.
  ReleaseActorBodies(ActorId{id});
  for (const auto& [key, component] : components) ReleaseComponent(component);
  for (const auto& [key, component] : components_to_remove) ReleaseComponent(component);
  // From here on, every kept reference to this actor reads as gone.
  live_actors.erase(id);
}

void Actor::StartPass() {
  if (!components_to_start.empty()) {
    // Reading the fields may run script code; it must not see the map change under it.
    ComponentMap starting;
    starting.swap(components_to_start);
    for (const auto& [key, component] : starting) {
      unsigned mask = ComponentFunctionMask(*this, component);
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
  const Actor& Owner() const override { return actor_; }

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
  const Actor& Owner() const override { return *actor_; }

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
      CallComponentFunction(*this, component, kOnDestroy, false);
    }
    ReleaseComponent(component);
  }
}

void Actor::Dispatch(LifecycleFunction function, bool check_enabled,
                     const CollisionInfo* collision) {
  ListSweep sweep(*this, lifecycle[function]);
  RunLifecycleSweep(sweep, function, check_enabled, collision);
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
    CallComponentFunction(*this, component, kOnDestroy, false);
  }
}

void Actor::ReportError(const std::string& error_text) const {
  std::string text = error_text;
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  std::cout << "\033[31m" << name << " : " << text << "\033[0m" << std::endl;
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
  std::string key = "r" + std::to_string(next_runtime_component_id++);
  if (native_component_types.count(type_name) != 0) {
    return CreateNativeComponent(*this, key, type_name, nullptr);
  }
  return CreateLuaComponent(*this, key, type_name, nullptr);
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

std::shared_ptr<Actor> ActorFromJson(const rapidjson::Value& record, const std::string& path) {
  JsonObject(record, "an actor record", path);
  std::shared_ptr<Actor> actor;
  if (record.HasMember("template")) {
    actor = InstantiateTemplate(JsonString(record["template"], "template", path));
  } else {
    actor = std::make_shared<Actor>();
  }
  if (record.HasMember("name")) actor->name = JsonString(record["name"], "name", path);
  if (!record.HasMember("components")) return actor;

  const rapidjson::Value& components = JsonObject(record["components"], "components", path);
  for (auto member = components.MemberBegin(); member != components.MemberEnd(); ++member) {
    std::string key(member->name.GetString(), member->name.GetStringLength());
    const rapidjson::Value& entry = JsonObject(member->value, ("component " + key).c_str(), path);
    std::string type_name;
    if (entry.HasMember("type")) {
      type_name = JsonString(entry["type"], ("type of component " + key).c_str(), path);
    } else if (actor->components.find(key) == actor->components.end()) {
      // Only an entry that overrides a template's component may leave out its type.
      ExitWithMessage("error: component " + key + " in " + path + " has no type\n");
    }
    AddComponentFromJson(*actor, key, type_name, nullptr, &entry, path);
  }
  return actor;
}
