#pragma once
#include <cstdint>
#include <string>

#include <box2d/b2_math.h>

#include "base/actor_id.h"

class b2Body;
class b2Fixture;
struct CollisionInfo;
class b2World;
class Rigidbody;

// Null until the first Rigidbody starts; then lives until the process ends.
b2World* PhysicsWorld();
// Creates the world (gravity Physics::GetGravity(), our contact listener) on first use.
b2World* EnsurePhysicsWorld();

// One fixed 1/60 s step when the world exists; contact callbacks run inside it.
// Body changes queued by those callbacks are applied right after it.
void StepPhysicsWorld();

// True while the physics library must not be asked to move, create or destroy
// bodies: during the step, and while a body is being destroyed (its contacts end
// then and their exit callbacks run).
bool PhysicsWorldBusy();

// Body changes asked for while the world is busy, carried out in call order by
// ApplyPendingBodyChanges. Each reads the body's state when it is applied.
void QueueBodyStart(Rigidbody* rigidbody);
void CancelQueuedBodyStart(Rigidbody* rigidbody);
void QueueBodyMove(Rigidbody* rigidbody, b2Vec2 position);
void QueueBodyTurn(Rigidbody* rigidbody, float radians);
// The one point where queued changes take effect; runs after the step and after
// a body destruction made outside the step.
void ApplyPendingBodyChanges();

// What physics needs from the actors above it. The scene layer installs these
// at start-up (InstallActorHooks); until then no actor is live to physics.
enum class ContactEvent { kCollisionEnter, kCollisionExit, kTriggerEnter, kTriggerExit };
struct PhysicsActorHooks {
  bool (*is_live)(ActorId actor) = nullptr;
  void (*report_error)(ActorId actor, const std::string& text) = nullptr;
  // Runs the actor's callbacks for the event (scripts run here); nothing for
  // an actor that has gone.
  void (*contact)(ActorId actor, ContactEvent event, const CollisionInfo& info) = nullptr;
};
void SetPhysicsActorHooks(const PhysicsActorHooks& hooks);
bool IsLiveActor(ActorId actor);
void DeliverContact(ActorId actor, ContactEvent event, const CollisionInfo& info);

// A fixture's collision layers: its body's layer bit and the layers it collides with.
struct FixtureLayers {
  uint16_t layer = 0;
  uint16_t collides_with = 0;
};
// Fixture user data: the actor in the low 32 bits (its id + 1 while it lives,
// 0 for no actor), the layers above them. The placeholder's is 0: no actor,
// no layer.
uint64_t FixtureData(ActorId actor, FixtureLayers layers);
// The actor a fixture names; none for 0 (placeholders, anonymous fixtures).
ActorId FixtureActor(const b2Fixture* fixture);
FixtureLayers FixtureLayersOf(const b2Fixture* fixture);
// Reports a body that cannot be built on the actor it names, if that actor lives.
void ReportBodyProblem(ActorId actor, const std::string& text);

// Records a body that `rigidbody` built (the body's user data names its builder).
void TrackBody(b2Body* body, Rigidbody* rigidbody);
// Destroys the body now, or right after the step when the world is busy. The
// caller has already let go of it.
void DestroyBody(b2Body* body);
// Destroys the body at the next point where queued changes apply (after the
// next step). For the garbage collector's path, which must not run callbacks.
void DestroyBodyLater(b2Body* body);
// A Rigidbody going away: its queued changes are dropped.
void ForgetRigidbody(Rigidbody* rigidbody);

// Call when an actor is about to be freed (after its OnDestroy calls). Every
// body whose fixtures still name the actor loses its body, so that no contact
// or raycast reaches the actor's end. Normally there is no such body: the
// actor's Rigidbody destroyed it in OnDestroy.
void ReleaseActorBodies(ActorId actor);
