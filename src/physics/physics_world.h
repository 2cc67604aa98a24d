#pragma once
#include <box2d/b2_math.h>

class Actor;
class b2Body;
class b2World;
class ContactListener;
class Rigidbody;

// Empty until the first Rigidbody starts; then lives until the process ends.
extern b2World* physics_world;
extern ContactListener* contact_listener;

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

// Records a body that `rigidbody` built, whose fixtures name `actor` (may be null).
void TrackBody(b2Body* body, Rigidbody* rigidbody, Actor* actor);
// Destroys the body now, or right after the step when the world is busy. The
// caller has already let go of it.
void DestroyBody(b2Body* body);
// A Rigidbody going away: its queued changes are dropped.
void ForgetRigidbody(Rigidbody* rigidbody);

// Which Rigidbody objects name which actor in their `actor` field.
void NoteRigidbodyActor(Rigidbody* rigidbody, Actor* old_actor, Actor* new_actor);

// Call when an actor object is about to be freed (after its OnDestroy calls).
// Every body whose fixtures still name the actor loses its body, and every
// Rigidbody naming it forgets it, so that no contact, raycast or later OnStart
// ever hands out the freed actor. Normally there is no such body: the actor's
// Rigidbody destroyed it in OnDestroy.
void ReleaseActorBodies(Actor* actor);
