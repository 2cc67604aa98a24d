#include "physics/physics_world.h"

#include <unordered_map>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "physics/contact_listener.h"
#include "physics/gravity.h"
#include "physics/physics_constants.h"
#include "physics/rigidbody.h"

namespace {
// Fixture user data: the actor in the low 32 bits, the layer masks above (the
// web build widens Box2D's field to 64 bits, as it is natively).
static_assert(sizeof(b2FixtureUserData::pointer) >= 8,
              "fixture user data holds an actor id and two layer masks");
constexpr uint64_t kActorBits = 0xFFFFFFFFu;
constexpr int kLayerShift = 32;
constexpr int kCollidesWithShift = 48;

enum class PendingKind { kStart, kMove, kTurn, kDestroy };

struct PendingChange {
  PendingKind kind;
  Rigidbody* rigidbody;  // kStart, kMove, kTurn; null once that Rigidbody is gone
  b2Body* body;          // kDestroy
  b2Vec2 position;       // kMove
  float radians;         // kTurn
};

// The physics subsystem's process-wide state.
struct PhysicsState {
  // Null until the first Rigidbody starts; then lives until the process ends.
  b2World* world = nullptr;
  ContactListener* contact_listener = nullptr;
  LayerContactFilter* contact_filter = nullptr;

  std::vector<PendingChange> pending_changes;
  bool applying_changes = false;
  // Nesting depth of DestroyBody calls in progress (exit callbacks can destroy more).
  int body_destruction_depth = 0;

  // How many live bodies name each actor (by id) in their fixtures: lets an
  // actor's release skip the walk over the world's bodies when none does. Which
  // Rigidbody built a body is the body's own user data (null once let go of).
  std::unordered_map<int, int> bodies_per_actor;

  // What physics needs from the actors, installed by the scene at start-up.
  PhysicsActorHooks actor_hooks;
};
PhysicsState physics;

// All of a body's collider and trigger fixtures name the same actor.
ActorId BodyActor(b2Body* body) {
  for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
    ActorId actor = FixtureActor(fixture);
    if (!actor.IsNone()) return actor;
  }
  return ActorId{};
}

Rigidbody* BodyOwner(b2Body* body) { return reinterpret_cast<Rigidbody*>(body->GetUserData().pointer); }
void SetBodyOwner(b2Body* body, Rigidbody* owner) {
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(owner);
}

void CountActorBody(ActorId actor, int delta) {
  if (actor.IsNone()) return;
  int& count = physics.bodies_per_actor[actor.value];
  count += delta;
  if (count <= 0) physics.bodies_per_actor.erase(actor.value);
}

// Makes the body's fixtures name no actor (the contact listener then skips that side).
void ClearFixtureActors(b2Body* body) {
  CountActorBody(BodyActor(body), -1);
  for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
    fixture->GetUserData().pointer &= ~kActorBits;  // the layers stay
  }
}

void DestroyBodyNow(b2Body* body) {
  CountActorBody(BodyActor(body), -1);
  ++physics.body_destruction_depth;
  physics.world->DestroyBody(body);  // ends its contacts: exit callbacks run here
  --physics.body_destruction_depth;
}
}  // namespace

b2World* PhysicsWorld() { return physics.world; }

b2World* EnsurePhysicsWorld() {
  if (physics.world == nullptr) {
    physics.world = new b2World(Physics::GetGravity());
    physics.contact_listener = new ContactListener();
    physics.world->SetContactListener(physics.contact_listener);
    physics.contact_filter = new LayerContactFilter();
    physics.world->SetContactFilter(physics.contact_filter);
  }
  return physics.world;
}

void StepPhysicsWorld() {
  if (physics.world == nullptr) return;
  physics.world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
  ApplyPendingBodyChanges();
}

bool PhysicsWorldBusy() {
  return physics.world != nullptr &&
         (physics.world->IsLocked() || physics.body_destruction_depth > 0);
}

void QueueBodyStart(Rigidbody* rigidbody) {
  physics.pending_changes.push_back(
      {PendingKind::kStart, rigidbody, nullptr, b2Vec2(0.0f, 0.0f), 0.0f});
}

void CancelQueuedBodyStart(Rigidbody* rigidbody) {
  for (PendingChange& change : physics.pending_changes) {
    if (change.kind == PendingKind::kStart && change.rigidbody == rigidbody) change.rigidbody = nullptr;
  }
}

void QueueBodyMove(Rigidbody* rigidbody, b2Vec2 position) {
  physics.pending_changes.push_back({PendingKind::kMove, rigidbody, nullptr, position, 0.0f});
}

void QueueBodyTurn(Rigidbody* rigidbody, float radians) {
  physics.pending_changes.push_back(
      {PendingKind::kTurn, rigidbody, nullptr, b2Vec2(0.0f, 0.0f), radians});
}

void ApplyPendingBodyChanges() {
  if (physics.applying_changes || PhysicsWorldBusy()) return;
  physics.applying_changes = true;
  // Exit callbacks of a destroyed body may queue more; they are picked up in turn.
  for (size_t i = 0; i < physics.pending_changes.size(); ++i) {
    const PendingChange change = physics.pending_changes[i];
    switch (change.kind) {
      case PendingKind::kStart:
        if (change.rigidbody != nullptr && change.rigidbody->body == nullptr) {
          change.rigidbody->BuildBody();
        }
        break;
      case PendingKind::kMove:
        if (change.rigidbody != nullptr) change.rigidbody->MoveBody(change.position);
        break;
      case PendingKind::kTurn:
        if (change.rigidbody != nullptr) change.rigidbody->TurnBody(change.radians);
        break;
      case PendingKind::kDestroy:
        DestroyBodyNow(change.body);
        break;
    }
  }
  physics.pending_changes.clear();
  physics.applying_changes = false;
}

void SetPhysicsActorHooks(const PhysicsActorHooks& hooks) { physics.actor_hooks = hooks; }

bool IsLiveActor(ActorId actor) {
  const PhysicsActorHooks& hooks = physics.actor_hooks;
  return !actor.IsNone() && hooks.is_live != nullptr && hooks.is_live(actor);
}

void DeliverContact(ActorId actor, ContactEvent event, const CollisionInfo& info) {
  if (physics.actor_hooks.contact != nullptr) physics.actor_hooks.contact(actor, event, info);
}

namespace {
uint64_t FixtureDataOf(const b2Fixture* fixture) {
  return const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
}
}  // namespace

uint64_t FixtureData(ActorId actor, FixtureLayers layers) {
  const uint64_t actor_data =
      IsLiveActor(actor) ? static_cast<uint64_t>(static_cast<uint32_t>(actor.value)) + 1 : 0;
  return actor_data | static_cast<uint64_t>(layers.layer) << kLayerShift |
         static_cast<uint64_t>(layers.collides_with) << kCollidesWithShift;
}

ActorId FixtureActor(const b2Fixture* fixture) {
  const uint64_t data = FixtureDataOf(fixture) & kActorBits;
  return data == 0 ? ActorId{} : ActorId{static_cast<int>(data - 1)};
}

FixtureLayers FixtureLayersOf(const b2Fixture* fixture) {
  const uint64_t data = FixtureDataOf(fixture);
  return FixtureLayers{static_cast<uint16_t>(data >> kLayerShift),
                       static_cast<uint16_t>(data >> kCollidesWithShift)};
}

void ReportBodyProblem(ActorId actor, const std::string& text) {
  const PhysicsActorHooks& hooks = physics.actor_hooks;
  if (IsLiveActor(actor) && hooks.report_error != nullptr) hooks.report_error(actor, text);
}

void TrackBody(b2Body* body, Rigidbody* rigidbody) {
  SetBodyOwner(body, rigidbody);
  CountActorBody(BodyActor(body), +1);
}

void DestroyBody(b2Body* body) {
  SetBodyOwner(body, nullptr);
  if (PhysicsWorldBusy() || physics.applying_changes) {
    physics.pending_changes.push_back(
        {PendingKind::kDestroy, nullptr, body, b2Vec2(0.0f, 0.0f), 0.0f});
    return;
  }
  DestroyBodyNow(body);
  ApplyPendingBodyChanges();
}

void DestroyBodyLater(b2Body* body) {
  SetBodyOwner(body, nullptr);
  physics.pending_changes.push_back(
      {PendingKind::kDestroy, nullptr, body, b2Vec2(0.0f, 0.0f), 0.0f});
}

void ForgetRigidbody(Rigidbody* rigidbody) {
  for (PendingChange& change : physics.pending_changes) {
    if (change.rigidbody == rigidbody) change.rigidbody = nullptr;
  }
}

namespace {
b2Body* FindBodyNaming(ActorId actor) {
  for (b2Body* body = physics.world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (BodyActor(body) == actor) return body;
  }
  return nullptr;
}
}  // namespace

void ReleaseActorBodies(ActorId actor) {
  if (physics.world == nullptr || physics.bodies_per_actor.count(actor.value) == 0) return;
  // One body at a time, looked up afresh: exit callbacks of one destruction may
  // destroy or build others.
  while (b2Body* body = FindBodyNaming(actor)) {
    Rigidbody* owner = BodyOwner(body);
    if (owner == nullptr) {
      ClearFixtureActors(body);  // already queued for destruction
      continue;
    }
    owner->body = nullptr;
    // While the world is busy the body can only be queued: make its fixtures
    // anonymous so that nothing reaches the actor meanwhile.
    if (PhysicsWorldBusy() || physics.applying_changes) ClearFixtureActors(body);
    DestroyBody(body);
  }
}
