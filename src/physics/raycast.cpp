#include "physics/raycast.h"

#include <cmath>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "physics/debug_shapes.h"
#include "physics/physics_world.h"
#include "physics/vector2.h"

namespace {
// Keep going: the ray is never shortened, so every fixture along it is reported.
constexpr float kContinueFullRay = 1.0f;
constexpr float kIgnoreFixture = -1.0f;

// Ray queries do not nest (nothing in a query calls scripts), so one instance serves.
RaycastCallback raycast_callback;

bool IsFinite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

float RaycastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                     float fraction) {
  const ActorId actor = FixtureActor(fixture);
  if (actor.IsNone() || (FixtureLayersOf(fixture).layer & layers) == 0) return kIgnoreFixture;
  if (std::isnan(fraction)) return kIgnoreFixture;  // would break the map's ordering
  hits[fraction] = HitResult{actor, point, normal, fixture->IsSensor()};
  return kContinueFullRay;
}

const std::map<float, HitResult>& CastRay(b2Vec2 origin, b2Vec2 direction, float distance,
                                          uint16_t layers) {
  static const std::map<float, HitResult> no_hits;
  b2World* world = PhysicsWorld();
  if (world == nullptr || distance <= 0.0f) return no_hits;
  const b2Vec2 n = Vector2Normalized(direction);
  const b2Vec2 end(n.x * distance + origin.x, n.y * distance + origin.y);
  // The physics library needs a ray of finite, non-zero length.
  const b2Vec2 ray = Vector2Sub(end, origin);
  if (!IsFinite(origin) || !IsFinite(end) || !(ray.x * ray.x + ray.y * ray.y > 0.0f)) {
    return no_hits;
  }
  raycast_callback.hits.clear();
  raycast_callback.layers = layers;
  world->RayCast(&raycast_callback, origin, end);
  if (RaycastRecording()) {
    RecordRaycast(DebugRay{origin.x, origin.y, end.x, end.y, !raycast_callback.hits.empty()});
  }
  return raycast_callback.hits;
}
