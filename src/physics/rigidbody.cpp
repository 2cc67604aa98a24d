#include "physics/rigidbody.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "physics/collision_layers.h"
#include "physics/physics_constants.h"
#include "physics/physics_world.h"
#include "physics/vector2.h"

namespace {
b2BodyType BodyTypeFromName(const std::string& name) {
  if (name == "dynamic") return b2_dynamicBody;
  if (name == "kinematic") return b2_kinematicBody;
  return b2_staticBody;  // "static" and anything unrecognised
}

// Both shapes live on the caller's stack; the fixture call copies the one chosen.
struct ShapeChoice {
  b2PolygonShape box;
  b2CircleShape circle;
};

// The shape for a collider or trigger type, or null for a type we do not know.
const b2Shape* MakeShape(ShapeChoice& choice, const std::string& shape_type, float width,
                         float height, float radius) {
  if (shape_type == "box") {
    choice.box.SetAsBox(width * 0.5f, height * 0.5f);
    return &choice.box;
  }
  if (shape_type == "circle") {
    choice.circle.m_radius = radius;
    return &choice.circle;
  }
  return nullptr;
}
static_assert(kMaxBodyShapePoints <= b2_maxPolygonVertices, "a listed polygon fits the library's");

// The physics library stops the whole program on a polygon whose points it
// welds together (closer than half its linear slop) or whose area vanishes,
// and its single-precision areas and bounding boxes overflow far from the
// origin; such shapes, and circles without a positive radius, make nothing.
const b2Shape* MakeListedShape(ShapeChoice& choice, const BodyShape& shape) {
  constexpr float kSmallestArea = 1e-6f;
  constexpr float kFarthest = 1e6f;  // world units from the body's origin
  const auto finite = [](b2Vec2 v) { return std::abs(v.x) <= kFarthest && std::abs(v.y) <= kFarthest; };
  if (shape.circle) {
    if (!finite(shape.center) || !(shape.radius > 0.0f) || !(shape.radius <= kFarthest)) return nullptr;
    choice.circle.m_p = shape.center;
    choice.circle.m_radius = shape.radius;
    return &choice.circle;
  }
  const int count = shape.point_count;
  if (count < 3 || count > kMaxBodyShapePoints) return nullptr;
  double area = 0.0;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    if (!finite(shape.points[i])) return nullptr;
    for (int k = 0; k < i; ++k) {
      if (b2DistanceSquared(shape.points[i], shape.points[k]) <= b2_linearSlop * b2_linearSlop) return nullptr;
    }
    area += double{shape.points[j].x} * shape.points[i].y - double{shape.points[i].x} * shape.points[j].y;
  }
  if (!(std::abs(area) * 0.5 >= kSmallestArea)) return nullptr;
  choice.box.Set(shape.points, count);
  return &choice.box;
}

bool IsKnownShape(const std::string& shape_type) {
  return shape_type == "box" || shape_type == "circle";
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}

// The physics library stops the whole program on a shape whose mass or rotational
// inertia it cannot compute. We check beforehand, in double precision and with a
// wide margin, that area, mass and inertia stay well inside the float range.
bool HasUsableMass(const std::string& shape_type, float width, float height, float radius,
                   float density) {
  constexpr double kPi = 3.14159265358979;
  constexpr double kSmallest = 1e-30;
  constexpr double kLargest = 1e30;
  constexpr double kSmallestArea = 1e-6;
  double area = 0.0;
  double inertia = 0.0;  // per unit density, about the centre
  if (shape_type == "box") {
    const double w = width, h = height;
    area = w * h;
    inertia = area * (w * w + h * h) / 12.0;
  } else {
    const double r = radius;
    area = kPi * r * r;
    inertia = area * r * r / 2.0;
  }
  const double d = density;
  return area >= kSmallestArea && area * d <= kLargest && inertia * d >= kSmallest &&
         inertia * d <= kLargest;
}

// Why the physics library would refuse to build this body, or "" when it accepts it.
std::string FindBodyProblem(const Rigidbody& rb) {
  if (!std::isfinite(rb.x) || !std::isfinite(rb.y)) {
    return "Rigidbody cannot build its body: x and y must be finite numbers";
  }
  if (!(rb.angular_friction >= 0.0f) || !std::isfinite(rb.angular_friction)) {
    return "Rigidbody cannot build its body: angular_friction must be a finite number, 0 or more";
  }
  if (!(rb.linear_damping >= 0.0f) || !std::isfinite(rb.linear_damping)) {
    return "Rigidbody cannot build its body: linear_damping must be a finite number, 0 or more";
  }
  if (std::string layer_problem = CollisionLayerProblem(rb.collision_layer); !layer_problem.empty()) {
    return layer_problem;
  }
  // Shapes given as data may be many and small: their mass is never computed.
  if (!rb.shapes.empty() && BodyTypeFromName(rb.body_type) == b2_dynamicBody) {
    return "Rigidbody cannot build its body: a body of a map's colliders cannot be dynamic";
  }
  // Only a dynamic body with positive density has its mass computed.
  if (BodyTypeFromName(rb.body_type) != b2_dynamicBody || !(rb.density > 0.0f)) return "";
  auto problem = [&](const char* fixture, const std::string& shape_type, float width, float height,
                     float radius) -> std::string {
    if (HasUsableMass(shape_type, width, height, radius, rb.density)) return "";
    const std::string size = shape_type == "box"
                                 ? "width " + Number(width) + " and height " + Number(height)
                                 : "radius " + Number(radius);
    return std::string("Rigidbody cannot build its ") + fixture + ": a " + shape_type + " of " +
           size + " with density " + Number(rb.density) + " has no usable mass";
  };
  const bool collider = rb.has_collider && IsKnownShape(rb.collider_type);
  const bool trigger = rb.has_trigger && IsKnownShape(rb.trigger_type);
  if (collider) {
    std::string text = problem("collider", rb.collider_type, rb.width, rb.height, rb.radius);
    if (!text.empty()) return text;
  }
  if (trigger) {
    std::string text = problem("trigger", rb.trigger_type, rb.trigger_width, rb.trigger_height,
                               rb.trigger_radius);
    if (!text.empty()) return text;
  }
  if (!collider && !trigger) return problem("body", "box", rb.width, rb.height, 0.0f);
  return "";
}
}  // namespace

Rigidbody::~Rigidbody() {
  ForgetRigidbody(this);
  if (body != nullptr) {
    b2Body* old = body;
    body = nullptr;
    DestroyBodyLater(old);
  }
}

// ---------------------------------------------------------------------------
// Building and destroying the body

void Rigidbody::OnStart() {
  if (body != nullptr) return;  // a second OnStart must not leave an ownerless body behind
  const std::string problem = FindBodyProblem(*this);
  if (!problem.empty()) throw std::runtime_error(problem);  // a Lua error for the caller
  EnsurePhysicsWorld();
  if (PhysicsWorldBusy()) {
    QueueBodyStart(this);
    return;
  }
  BuildBody();
}

void Rigidbody::BuildBody() {
  // Properties may have changed since a queued OnStart checked them.
  const std::string problem = FindBodyProblem(*this);
  if (!problem.empty()) {
    ReportBodyProblem(actor, problem);
    return;
  }
  b2World* world = EnsurePhysicsWorld();

  b2BodyDef definition;
  definition.type = BodyTypeFromName(body_type);
  definition.position.Set(x, y);
  definition.angle = 0.0f;
  definition.linearVelocity.SetZero();
  definition.angularVelocity = 0.0f;
  definition.linearDamping = linear_damping;
  definition.angularDamping = angular_friction;
  definition.allowSleep = true;
  definition.awake = true;
  definition.fixedRotation = false;
  definition.bullet = precise;
  definition.enabled = true;
  definition.gravityScale = gravity_scale;
  body = world->CreateBody(&definition);

  // The collider comes before the trigger. A shape type we do not know gets no fixture.
  // A gone actor is named by nobody: its fixtures then touch nothing in scripts.
  const FixtureLayers layers{CollisionLayerBit(collision_layer), CollisionLayerMask(collides_with)};
  const uint64_t fixture_data = FixtureData(actor, layers);
  bool has_fixture = false;
  ShapeChoice choice;
  auto add_fixture = [&](const b2Shape* shape, bool is_sensor, uint16 category, uint16 mask) {
    if (shape == nullptr) return;
    b2FixtureDef fixture;
    fixture.shape = shape;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = bounciness;
    fixture.restitutionThreshold = kRestitutionThreshold;
    fixture.isSensor = is_sensor;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    fixture.filter.groupIndex = 0;
    fixture.userData.pointer = fixture_data;
    body->CreateFixture(&fixture);
    has_fixture = true;
  };
  if (has_collider && shapes.empty()) {
    add_fixture(MakeShape(choice, collider_type, width, height, radius), false,
                kColliderCategory, kColliderMask);
  }
  if (has_collider) {
    for (const BodyShape& shape : shapes) {
      add_fixture(MakeListedShape(choice, shape), false, kColliderCategory, kColliderMask);
    }
  }
  if (has_trigger) {
    add_fixture(MakeShape(choice, trigger_type, trigger_width, trigger_height, trigger_radius),
                true, kTriggerCategory, kTriggerMask);
  }
  // The placeholder only gives the body its mass; it touches nothing and rays pass
  // it by. A body whose requested shapes were all of unknown types gets it too.
  if (!has_fixture) {
    choice.box.SetAsBox(width * 0.5f, height * 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &choice.box;
    fixture.density = density;
    fixture.friction = kPlaceholderFriction;
    fixture.restitution = 0.0f;
    fixture.restitutionThreshold = kRestitutionThreshold;
    fixture.isSensor = true;
    fixture.filter.categoryBits = kPlaceholderCategory;
    fixture.filter.maskBits = kPlaceholderMask;
    fixture.filter.groupIndex = 0;
    body->CreateFixture(&fixture);
  }

  body->SetTransform(body->GetPosition(), rotation * kDegreesToRadians);
  TrackBody(body, this);
  ApplyPendingMotion();
}

void Rigidbody::ApplyPendingMotion() {
  // Each setter as it would have acted on the body; the body ignores what its
  // type ignores (a static body takes no velocity, only a dynamic one a force).
  if (pending.has_angle) body->SetTransform(body->GetPosition(), pending.angle);
  if (pending.has_gravity_scale) body->SetGravityScale(pending.gravity_scale);
  body->SetLinearVelocity(pending.velocity);
  body->SetAngularVelocity(pending.angular_velocity);
  if (pending.force.x != 0.0f || pending.force.y != 0.0f) body->ApplyForceToCenter(pending.force, true);
  pending = PendingMotion{};
}

void Rigidbody::OnDestroy() {
  CancelQueuedBodyStart(this);  // OnStart then OnDestroy in one callback leaves no body
  if (body == nullptr) return;
  b2Body* old = body;
  body = nullptr;  // a script run by the exit callbacks sees no body any more
  DestroyBody(old);
}

// ---------------------------------------------------------------------------
// Position and angle

void Rigidbody::SetPosition(b2Vec2 position) {
  if (body == nullptr) {
    x = position.x;
    y = position.y;
    return;
  }
  if (PhysicsWorldBusy()) {
    QueueBodyMove(this, position);
    return;
  }
  MoveBody(position);
}

b2Vec2 Rigidbody::GetPosition() const {
  if (body == nullptr) return b2Vec2(x, y);
  return body->GetPosition();
}

void Rigidbody::MoveBody(b2Vec2 position) {
  if (body != nullptr) body->SetTransform(position, body->GetAngle());
}

void Rigidbody::TurnBody(float radians) {
  if (body != nullptr) body->SetTransform(body->GetPosition(), radians);
}

void Rigidbody::TurnBodyNowOrAfterStep(float radians) {
  if (PhysicsWorldBusy()) {
    QueueBodyTurn(this, radians);
  } else {
    TurnBody(radians);
  }
}

void Rigidbody::TurnTo(float radians) {
  if (body == nullptr) {
    pending.has_angle = true;
    pending.angle = radians;
    return;
  }
  TurnBodyNowOrAfterStep(radians);
}

float Rigidbody::Angle() const {
  if (body != nullptr) return body->GetAngle();
  return pending.has_angle ? pending.angle : rotation * kDegreesToRadians;
}

void Rigidbody::SetRotation(float degrees) { TurnTo(degrees * kDegreesToRadians); }

float Rigidbody::GetRotation() const { return Angle() * kRadiansToDegrees; }

void Rigidbody::SetUpDirection(b2Vec2 direction) { TurnTo(AngleFromUpDirection(direction)); }

b2Vec2 Rigidbody::GetUpDirection() const { return UpDirectionFromAngle(Angle()); }

void Rigidbody::SetRightDirection(b2Vec2 direction) { TurnTo(AngleFromRightDirection(direction)); }

b2Vec2 Rigidbody::GetRightDirection() const { return RightDirectionFromAngle(Angle()); }

// ---------------------------------------------------------------------------
// Motion. The physics library accepts these while the world is locked.

void Rigidbody::SetGravityScale(float scale) {
  if (body != nullptr) {
    body->SetGravityScale(scale);
    return;
  }
  pending.has_gravity_scale = true;
  pending.gravity_scale = scale;
}

float Rigidbody::GetGravityScale() const {
  if (body != nullptr) return body->GetGravityScale();
  return pending.has_gravity_scale ? pending.gravity_scale : gravity_scale;
}

void Rigidbody::AddForce(b2Vec2 force) {
  if (body == nullptr) {
    pending.force += force;
    return;
  }
  body->ApplyForceToCenter(force, true);  // ignored by kinematic and static bodies
}

void Rigidbody::SetVelocity(b2Vec2 velocity) {
  if (body == nullptr) {
    pending.velocity = velocity;
    return;
  }
  body->SetLinearVelocity(velocity);  // ignored by static bodies; wakes unless zero
}

b2Vec2 Rigidbody::GetVelocity() const {
  if (body == nullptr) return pending.velocity;
  return body->GetLinearVelocity();
}

void Rigidbody::SetAngularVelocity(float degrees_per_second) {
  if (body == nullptr) {
    pending.angular_velocity = degrees_per_second * kDegreesToRadians;
    return;
  }
  body->SetAngularVelocity(degrees_per_second * kDegreesToRadians);
}

float Rigidbody::GetAngularVelocity() const {
  if (body == nullptr) return pending.angular_velocity * kRadiansToDegrees;
  return body->GetAngularVelocity() * kRadiansToDegrees;
}

float Rigidbody::GetMass() const { return body == nullptr ? 0.0f : body->GetMass(); }

// ---------------------------------------------------------------------------
// Direction math

b2Vec2 UpDirectionFromAngle(float radians) {
  return Vector2Normalized(b2Vec2(std::sin(radians), -std::cos(radians)));
}

b2Vec2 RightDirectionFromAngle(float radians) {
  // The second component as -sin(-angle): the sign of a zero result follows from it.
  return Vector2Normalized(b2Vec2(std::cos(radians), -std::sin(-radians)));
}

float AngleFromUpDirection(b2Vec2 direction) {
  const b2Vec2 n = Vector2Normalized(direction);
  // A zero vector stays as it is: atan2(+0, -0) is pi, a half turn.
  return std::atan2(n.x, -n.y);
}

float AngleFromRightDirection(b2Vec2 direction) {
  return AngleFromUpDirection(direction) - kHalfPi;
}
