#pragma once
#include <map>

#include <box2d/b2_world_callbacks.h>

#include "physics/collision_info.h"

// Collects every fixture a ray crosses, keyed by the fraction along the ray.
// Fixtures that name no actor (the placeholder) are passed over.
class RaycastCallback : public b2RayCastCallback {
 public:
  ~RaycastCallback() override = default;
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override;

  std::map<float, HitResult> hits;  // ascending fraction; one hit per exact fraction
};

// Casts a ray of `distance` world units from `origin` along `direction` (any
// length; it is normalised). Returns the hits nearest first; they stay valid
// until the next query. Without a world, for a distance that is not positive, or
// for a ray of no length (a zero direction) the result is empty.
const std::map<float, HitResult>& CastRay(b2Vec2 origin, b2Vec2 direction, float distance);
