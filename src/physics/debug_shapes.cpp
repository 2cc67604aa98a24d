/*
 * Flattens the physics world into DebugShape records for the overlay, and keeps a bounded,
 * process-wide record of cast rays. CollectDebugShapes walks every body and fixture, skips
 * fixtures that name no actor, and appends one record per circle, polygon or edge, or one per
 * segment of a chain. Each record is transformed to world coordinates. The first record appended
 * for a body is flagged so that bodies can be told apart. Ray recording is switched by
 * SetRaycastRecording; switching it off discards the stored rays.
 */
#include "physics/debug_shapes.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "physics/physics_world.h"

namespace {
// A script casting rays in a loop must not grow the record without end.
constexpr size_t kMaxRecordedRays = 4096;

struct RaycastRecord {
  bool on = false;
  std::vector<DebugRay> rays;
};
// RecordRaycast appends whether or not recording is on; CastRay checks RaycastRecording before
// calling it.
RaycastRecord raycast_record;

// The returned reference points into `shapes` and is valid only until the next append. Each case
// finishes filling one record before appending another.
DebugShape& AppendShape(std::vector<DebugShape>& shapes, const b2Body& body,
                        const b2Fixture& fixture, ActorId actor) {
  DebugShape& shape = shapes.emplace_back();
  shape.trigger = fixture.IsSensor();
  // A static body is never awake, yet nothing about it sleeps.
  shape.sleeping = body.GetType() != b2_staticBody && !body.IsAwake();
  shape.actor = actor;
  shape.body_x = body.GetPosition().x;
  shape.body_y = body.GetPosition().y;
  return shape;
}

// Maps both local endpoints through the body transform into world units.
void AddSegment(DebugShape& shape, const b2Transform& transform, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 ends[2] = {b2Mul(transform, a), b2Mul(transform, b)};
  shape.point_count = 2;
  for (int i = 0; i < 2; ++i) {
    shape.x[i] = ends[i].x;
    shape.y[i] = ends[i].y;
  }
}
}  // namespace

void CollectDebugShapes(std::vector<DebugShape>& shapes) {
  shapes.clear();
  b2World* world = PhysicsWorld();
  if (world == nullptr) return;
  for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    const b2Transform& transform = body->GetTransform();
    // Index of this body's first record, used below to flag it.
    const size_t first = shapes.size();
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
      const ActorId actor = FixtureActor(fixture);
      if (actor.IsNone()) continue;  // the placeholder touches nothing: nothing to see
      const b2Shape* source = fixture->GetShape();
      switch (source->GetType()) {
        case b2Shape::e_circle: {
          const auto* circle = static_cast<const b2CircleShape*>(source);
          DebugShape& shape = AppendShape(shapes, *body, *fixture, actor);
          const b2Vec2 center = b2Mul(transform, circle->m_p);
          shape.circle = true;
          shape.center_x = center.x;
          shape.center_y = center.y;
          shape.radius = circle->m_radius;
          break;
        }
        case b2Shape::e_polygon: {
          const auto* polygon = static_cast<const b2PolygonShape*>(source);
          DebugShape& shape = AppendShape(shapes, *body, *fixture, actor);
          shape.point_count = polygon->m_count;
          for (int i = 0; i < polygon->m_count; ++i) {
            const b2Vec2 point = b2Mul(transform, polygon->m_vertices[i]);
            shape.x[i] = point.x;
            shape.y[i] = point.y;
          }
          break;
        }
        case b2Shape::e_edge: {
          const auto* edge = static_cast<const b2EdgeShape*>(source);
          AddSegment(AppendShape(shapes, *body, *fixture, actor), transform, edge->m_vertex1,
                     edge->m_vertex2);
          break;
        }
        case b2Shape::e_chain: {
          const auto* chain = static_cast<const b2ChainShape*>(source);
          // A chain of n vertices yields n-1 separate records. For example, 4 vertices give 3
          // segments, each with its own body fields.
          for (int i = 0; i + 1 < chain->m_count; ++i) {
            AddSegment(AppendShape(shapes, *body, *fixture, actor), transform,
                       chain->m_vertices[i], chain->m_vertices[i + 1]);
          }
          break;
        }
        // Other shape types produce no record.
        default: break;
      }
    }
    // A body whose fixtures were all skipped adds no records and gets no flag.
    if (shapes.size() > first) shapes[first].first_of_body = true;
  }
}

// Zero when no world exists.
size_t PhysicsBodyCount() {
  const b2World* world = PhysicsWorld();
  return world == nullptr ? 0 : static_cast<size_t>(world->GetBodyCount());
}

size_t PhysicsContactCount() {
  const b2World* world = PhysicsWorld();
  return world == nullptr ? 0 : static_cast<size_t>(world->GetContactCount());
}

void SetRaycastRecording(bool on) {
  raycast_record.on = on;
  // Switching recording off also drops every ray kept so far.
  if (!on) raycast_record.rays.clear();
}

bool RaycastRecording() { return raycast_record.on; }

void RecordRaycast(const DebugRay& ray) {
  // Once 4096 rays are stored, further rays are dropped until the record is cleared.
  if (raycast_record.rays.size() < kMaxRecordedRays) raycast_record.rays.push_back(ray);
}

const std::vector<DebugRay>& RecordedRaycasts() { return raycast_record.rays; }

// Empties the record but leaves recording on or off as it was.
void ClearRecordedRaycasts() { raycast_record.rays.clear(); }
