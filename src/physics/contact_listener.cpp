#include "physics/contact_listener.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "physics/collision_info.h"
#include "physics/physics_constants.h"
#include "physics/physics_world.h"
#include "physics/vector2.h"
#include "scene/actor.h"

namespace {
b2Vec2 RelativeVelocity(b2Contact* contact) {
  return Vector2Sub(contact->GetFixtureA()->GetBody()->GetLinearVelocity(),
                    contact->GetFixtureB()->GetBody()->GetLinearVelocity());
}

const b2Vec2 kNoPoint(kNoValue, kNoValue);
}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
  b2Fixture* fixture_a = contact->GetFixtureA();
  b2Fixture* fixture_b = contact->GetFixtureB();
  ActorId id_a = FixtureActor(fixture_a);
  ActorId id_b = FixtureActor(fixture_b);

  b2WorldManifold manifold{};  // sensor contacts leave it unfilled
  contact->GetWorldManifold(&manifold);
  // The origin (or a point that is not a number) counts as no point.
  b2Vec2 point = manifold.points[0];
  if (!(Vector2Length(point) > 0.0f)) point.SetZero();
  const b2Vec2 normal = manifold.normal;
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // B receives the very same values as A: neither normal nor velocity is flipped.
  if (Actor* actor_a = FindActorById(id_a)) {
    if (fixture_a->IsSensor()) {
      actor_a->OnTriggerEnter(CollisionInfo{id_b, kNoPoint, relative_velocity, kNoPoint});
    } else {
      actor_a->OnCollisionEnter(CollisionInfo{id_b, point, relative_velocity, normal});
    }
  }
  // Read again: an actor that went away during A's callbacks left its fixtures anonymous.
  id_a = FixtureActor(fixture_a);
  id_b = FixtureActor(fixture_b);
  if (Actor* actor_b = FindActorById(id_b)) {
    if (fixture_b->IsSensor()) {
      actor_b->OnTriggerEnter(CollisionInfo{id_a, kNoPoint, relative_velocity, kNoPoint});
    } else {
      actor_b->OnCollisionEnter(CollisionInfo{id_a, point, relative_velocity, normal});
    }
  }
}

void ContactListener::EndContact(b2Contact* contact) {
  b2Fixture* fixture_a = contact->GetFixtureA();
  b2Fixture* fixture_b = contact->GetFixtureB();
  ActorId id_a = FixtureActor(fixture_a);
  ActorId id_b = FixtureActor(fixture_b);
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // Exits carry no geometry.
  if (Actor* actor_a = FindActorById(id_a)) {
    const CollisionInfo info{id_b, kNoPoint, relative_velocity, kNoPoint};
    if (fixture_a->IsSensor()) {
      actor_a->OnTriggerExit(info);
    } else {
      actor_a->OnCollisionExit(info);
    }
  }
  id_a = FixtureActor(fixture_a);
  id_b = FixtureActor(fixture_b);
  if (Actor* actor_b = FindActorById(id_b)) {
    const CollisionInfo info{id_a, kNoPoint, relative_velocity, kNoPoint};
    if (fixture_b->IsSensor()) {
      actor_b->OnTriggerExit(info);
    } else {
      actor_b->OnCollisionExit(info);
    }
  }
}
