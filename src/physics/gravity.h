#pragma once
#include <box2d/b2_math.h>

// What scripts call: the world's gravity, in world units per second squared,
// positive y pointing down on screen.
namespace Physics {
// The world's gravity, or the one it will be made with.
b2Vec2 GetGravity();
// Takes effect at once (bodies asleep are woken to feel it), or when the world
// is made. Both components must be finite.
void SetGravity(b2Vec2 gravity);
}  // namespace Physics
