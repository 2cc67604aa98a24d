#pragma once
#include <box2d/b2_math.h>

#include "base/actor_id.h"

// Handed to the contact callbacks, always as a copy. Points and normals hold the
// no-value sentinel when the contact has no geometry.
struct CollisionInfo {
  ActorId other;  // reads nil once that actor has gone
  b2Vec2 point{0.0f, 0.0f};
  b2Vec2 relative_velocity{0.0f, 0.0f};
  b2Vec2 normal{0.0f, 0.0f};
};

// One raycast hit, handed to scripts as a copy.
struct HitResult {
  ActorId actor;  // reads nil once that actor has gone
  b2Vec2 point{0.0f, 0.0f};
  b2Vec2 normal{0.0f, 0.0f};
  bool is_trigger = false;
};
