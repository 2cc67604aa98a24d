/*
 * Turns the physics library's begin and end contact callbacks into per-actor events passed to
 * DeliverContact, and filters which fixture pairs may touch by collision layer. Each side of a
 * contact is handled in turn, A first, then B. Each side reads its actor from its own fixture's
 * user data. A sensor side gets a trigger event with no point or normal. A solid side gets a
 * collision event carrying the contact point and normal. B's actor ids are read again after A's
 * callbacks have run.
 */
#include "physics/contact_listener.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "physics/collision_info.h"
#include "physics/physics_constants.h"
#include "physics/physics_world.h"
#include "physics/vector2.h"

namespace {
// Velocity of A minus velocity of B. The same vector goes to both sides.
b2Vec2 RelativeVelocity(b2Contact* contact) {
  return Vector2Sub(contact->GetFixtureA()->GetBody()->GetLinearVelocity(),
                    contact->GetFixtureB()->GetBody()->GetLinearVelocity());
}

// Marks absent geometry in the point and normal of trigger and exit events.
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
  // Taken before any callback runs, so both sides see velocities from before scripts act.
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // B receives the very same values as A: neither normal nor velocity is flipped.
  if (!id_a.IsNone()) {
    if (fixture_a->IsSensor()) {
      DeliverContact(id_a, ContactEvent::kTriggerEnter,
                     CollisionInfo{id_b, kNoPoint, relative_velocity, kNoPoint});
    } else {
      DeliverContact(id_a, ContactEvent::kCollisionEnter,
                     CollisionInfo{id_b, point, relative_velocity, normal});
    }
  }
  // Read again: an actor that went away during A's callbacks left its fixtures anonymous.
  id_a = FixtureActor(fixture_a);
  id_b = FixtureActor(fixture_b);
  if (!id_b.IsNone()) {
    if (fixture_b->IsSensor()) {
      DeliverContact(id_b, ContactEvent::kTriggerEnter,
                     CollisionInfo{id_a, kNoPoint, relative_velocity, kNoPoint});
    } else {
      DeliverContact(id_b, ContactEvent::kCollisionEnter,
                     CollisionInfo{id_a, point, relative_velocity, normal});
    }
  }
}

void ContactListener::EndContact(b2Contact* contact) {
  b2Fixture* fixture_a = contact->GetFixtureA();
  b2Fixture* fixture_b = contact->GetFixtureB();
  ActorId id_a = FixtureActor(fixture_a);
  ActorId id_b = FixtureActor(fixture_b);
  // Read once before delivery, so both exits report the same pre-callback velocity.
  const b2Vec2 relative_velocity = RelativeVelocity(contact);

  // Exits carry no geometry.
  if (!id_a.IsNone()) {
    const CollisionInfo info{id_b, kNoPoint, relative_velocity, kNoPoint};
    DeliverContact(id_a, fixture_a->IsSensor() ? ContactEvent::kTriggerExit
                                              : ContactEvent::kCollisionExit, info);
  }
  // Read again for the same reason as in BeginContact: A's exit callbacks may have made fixtures
  // anonymous.
  id_a = FixtureActor(fixture_a);
  id_b = FixtureActor(fixture_b);
  if (!id_b.IsNone()) {
    const CollisionInfo info{id_a, kNoPoint, relative_velocity, kNoPoint};
    DeliverContact(id_b, fixture_b->IsSensor() ? ContactEvent::kTriggerExit
                                              : ContactEvent::kCollisionExit, info);
  }
}

bool LayerContactFilter::ShouldCollide(b2Fixture* fixture_a, b2Fixture* fixture_b) {
  if (!b2ContactFilter::ShouldCollide(fixture_a, fixture_b)) return false;
  const FixtureLayers a = FixtureLayersOf(fixture_a);
  const FixtureLayers b = FixtureLayersOf(fixture_b);
  // Both directions must agree. For example, with a.layer 0x2, b.collides_with 0x6, b.layer 0x4
  // and a.collides_with 0x2, the first test gives 0x2, but the second gives 0, so the pair does
  // not collide.
  return (a.layer & b.collides_with) != 0 && (b.layer & a.collides_with) != 0;
}
