#include "physics/contact_listener.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "physics/collision_info.h"
#include "physics/physics_constants.h"
#include "physics/vector2.h"
#include "scene/actor.h"

namespace {
Actor* FixtureActor(b2Fixture* fixture) {
  return reinterpret_cast<Actor*>(fixture->GetUserData().pointer);
}

b2Vec2 RelativeVelocity(b2Contact* contact) {
  return Vector2Sub(contact->GetFixtureA()->GetBody()->GetLinearVelocity(),
                    contact->GetFixtureB()->GetBody()->GetLinearVelocity());
}

const b2Vec2 kNoPoint(kNoValue, kNoValue);
}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
  b2Fixture* fixture_a = contact->GetFixtureA();
  b2Fixture* fixture_b = contact->GetFixtureB();
  Actor* actor_a = FixtureActor(fixture_a);
  Actor* actor_b = FixtureActor(fixture_b);

  b2WorldManifold manifold{};  // sensor contacts leave it unfilled
  contact->GetWorldManifold(&manifold);
  // The origin (or a point that is not a number) counts as no point.
  b2Vec2 point = manifold.points[0];
  if (!(Vector2Length(point) > 0.0f)) point.SetZero();
  const b2Vec2 normal = manifold.normal;
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // B receives the very same values as A: neither normal nor velocity is flipped.
  if (actor_a != nullptr) {
    if (fixture_a->IsSensor()) {
      actor_a->OnTriggerEnter(CollisionInfo{actor_b, kNoPoint, relative_velocity, kNoPoint});
    } else {
      actor_a->OnCollisionEnter(CollisionInfo{actor_b, point, relative_velocity, normal});
    }
  }
  // Read again: an actor that went away during A's callbacks left its fixtures anonymous.
  actor_a = FixtureActor(fixture_a);
  actor_b = FixtureActor(fixture_b);
  if (actor_b != nullptr) {
    if (fixture_b->IsSensor()) {
      actor_b->OnTriggerEnter(CollisionInfo{actor_a, kNoPoint, relative_velocity, kNoPoint});
    } else {
      actor_b->OnCollisionEnter(CollisionInfo{actor_a, point, relative_velocity, normal});
    }
  }
}

void ContactListener::EndContact(b2Contact* contact) {
  b2Fixture* fixture_a = contact->GetFixtureA();
  b2Fixture* fixture_b = contact->GetFixtureB();
  Actor* actor_a = FixtureActor(fixture_a);
  Actor* actor_b = FixtureActor(fixture_b);
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // Exits carry no geometry.
  if (actor_a != nullptr) {
    const CollisionInfo info{actor_b, kNoPoint, relative_velocity, kNoPoint};
    if (fixture_a->IsSensor()) {
      actor_a->OnTriggerExit(info);
    } else {
      actor_a->OnCollisionExit(info);
    }
  }
  actor_a = FixtureActor(fixture_a);
  actor_b = FixtureActor(fixture_b);
  if (actor_b != nullptr) {
    const CollisionInfo info{actor_a, kNoPoint, relative_velocity, kNoPoint};
    if (fixture_b->IsSensor()) {
      actor_b->OnTriggerExit(info);
    } else {
      actor_b->OnCollisionExit(info);
    }
  }
}
