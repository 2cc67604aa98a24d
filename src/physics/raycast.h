#pragma once
#include <cstdint>
#include <map>

#include <box2d/b2_world_callbacks.h>

#include "physics/collision_info.h"
#include "physics/collision_layers.h"

// Collects every fixture a ray crosses, keyed by the fraction along the ray.
// Fixtures that name no actor (the placeholder) are passed over.
class RaycastCallback : public b2RayCastCallback {
 public:
  ~RaycastCallback() override = default;
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override;

  std::map<float, HitResult> hits;  // ascending fraction; one hit per exact fraction
  uint16_t layers = kAllLayers;     // fixtures on other layers are passed over
};

// Casts a ray of `distance` world units from `origin` along `direction` (any
// length; it is normalised). Returns the hits nearest first; they stay valid
// until the next query. Without a world, for a distance that is not positive, or
// for a ray of no length (a zero direction) the result is empty. Only fixtures
// whose body's layer is among `layers` (collision_layers.h) are hit.
const std::map<float, HitResult>& CastRay(b2Vec2 origin, b2Vec2 direction, float distance,
                                          uint16_t layers = kAllLayers);
