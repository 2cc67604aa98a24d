#include "physics/gravity.h"

#include <cmath>
#include <stdexcept>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "physics/physics_constants.h"
#include "physics/physics_world.h"

namespace Physics {
namespace {
// Kept here too so that a value set before the world exists is not lost.
b2Vec2 gravity(kGravityX, kGravityY);
}  // namespace

b2Vec2 GetGravity() { return gravity; }

void SetGravity(b2Vec2 new_gravity) {
  if (!std::isfinite(new_gravity.x) || !std::isfinite(new_gravity.y)) {
    throw std::invalid_argument("gravity must be finite");
  }
  gravity = new_gravity;
  b2World* world = PhysicsWorld();
  if (world == nullptr) return;
  world->SetGravity(gravity);
  // Box2D leaves resting bodies asleep under a new gravity.
  for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    body->SetAwake(true);
  }
}
}  // namespace Physics
