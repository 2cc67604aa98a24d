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
