#pragma once
#include <box2d/b2_world_callbacks.h>

// Turns the world's contact events into the actors' collision and trigger
// callbacks. One instance, installed when the world is created. A fixture that
// names no actor has no side to call; the other side is still called, with no
// `other`.
class ContactListener : public b2ContactListener {
 public:
  ~ContactListener() override = default;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
};

// Lets two fixtures touch when the physics library's own filter does (colliders
// with colliders, triggers with triggers) and each one's layer is among the
// layers the other collides with. One instance, installed with the listener.
class LayerContactFilter : public b2ContactFilter {
 public:
  ~LayerContactFilter() override = default;
  bool ShouldCollide(b2Fixture* fixture_a, b2Fixture* fixture_b) override;
};
