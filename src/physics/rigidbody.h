#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <box2d/b2_math.h>

#include "base/component_identity.h"

class b2Body;

// Every property of a Rigidbody that scripts and a JSON entry may set, one a
// line: PROPERTY(C++ type, name, default). RigidbodyDefinition and the class's
// Lua properties (api/api_rigidbody.cpp) are both made from this list, so a new
// property is one line here (and its entry in docs/api).
#define RIGIDBODY_PROPERTIES(PROPERTY)                    \
  PROPERTY(float, x, 0.0f)                                \
  PROPERTY(float, y, 0.0f)                                \
  PROPERTY(std::string, body_type, "dynamic")             \
  PROPERTY(float, gravity_scale, 1.0f)                    \
  PROPERTY(float, angular_friction, 0.3f)                 \
  PROPERTY(float, density, 1.0f)                          \
  PROPERTY(bool, precise, true)                           \
  PROPERTY(float, rotation, 0.0f) /* degrees */           \
  PROPERTY(bool, has_collider, true)                      \
  PROPERTY(std::string, collider_type, "box")             \
  PROPERTY(float, width, 1.0f)                            \
  PROPERTY(float, height, 1.0f)                           \
  PROPERTY(float, radius, 0.5f)                           \
  PROPERTY(float, friction, 0.3f)                         \
  PROPERTY(float, bounciness, 0.3f)                       \
  PROPERTY(bool, has_trigger, true)                       \
  PROPERTY(std::string, trigger_type, "box")              \
  PROPERTY(float, trigger_width, 1.0f)                    \
  PROPERTY(float, trigger_height, 1.0f)                   \
  PROPERTY(float, trigger_radius, 0.5f)                   \
  PROPERTY(std::string, collision_layer, "default")       \
  PROPERTY(std::string, collides_with, "all") /* a list */ \
  PROPERTY(float, linear_damping, 0.0f)

// What a template or a JSON entry sets, and what a copy copies as a whole (so a
// new property cannot be left out of a hand-written copy). Fixtures built by
// OnStart name its actor while that actor lives.
struct RigidbodyDefinition : ComponentIdentity {
  static constexpr const char* kTypeName = "Rigidbody";
  RigidbodyDefinition() : ComponentIdentity(kTypeName) {}

  RIGIDBODY_PROPERTIES(DECLARE_COMPONENT_PROPERTY)
};

// A body in the physics world, as a native component. The properties are read
// once, by OnStart; the body never writes back into them.
//
// Units: positions in world units (100 pixels at zoom 1), angles in degrees,
// angular velocities in degrees per second.
//
// Without a body (before OnStart, after OnDestroy) SetPosition and GetPosition
// work on x and y; the other setters are kept and applied, in call order, when
// the body is built, and the getters return what they set (or what the
// properties will give the body).
//
// Inside a contact callback the world is locked: SetPosition, SetRotation,
// SetUpDirection, SetRightDirection, OnStart and OnDestroy are then queued and
// carried out right after the step (see ApplyPendingBodyChanges).
// What the setters asked of a body that did not exist yet. Applying the calls
// in order comes down to the last of each kind (the forces add up).
struct PendingMotion {
  bool has_angle = false;
  float angle = 0.0f;  // radians
  bool has_gravity_scale = false;
  float gravity_scale = 0.0f;
  b2Vec2 velocity{0.0f, 0.0f};
  float angular_velocity = 0.0f;  // radians per second
  b2Vec2 force{0.0f, 0.0f};       // for the first step
};

// A collider given as data instead of by the properties (a map's colliders):
// a circle, or a convex polygon of 3 to kMaxBodyShapePoints points, in world
// units from the body's origin.
inline constexpr int kMaxBodyShapePoints = 8;
struct BodyShape {
  bool circle = false;
  b2Vec2 center{0.0f, 0.0f};
  float radius = 0.0f;
  int point_count = 0;
  b2Vec2 points[kMaxBodyShapePoints];
};

class Rigidbody : public RigidbodyDefinition {
 public:
  Rigidbody() = default;
  // Copies the definition; the copy has no body of its own until its OnStart.
  Rigidbody(const Rigidbody& other) : RigidbodyDefinition(other) {}
  Rigidbody& operator=(const Rigidbody& other) = delete;
  // A component's Rigidbody belongs to Lua's userdata and is freed once its actor
  // has let go of it and no script holds it; Lua may collect it at any allocation,
  // so a body still held then is destroyed at the next safe point (after a step).
  ~Rigidbody();

  b2Body* body = nullptr;  // owned by the physics world; hidden from scripts
  PendingMotion pending;   // until the body is built; hidden from scripts
  // When not empty, the collider is one fixture per shape instead of the box
  // or circle of the properties, and the body cannot be dynamic. Shapes the
  // physics library would refuse (points closer than its tolerance, no area)
  // are left out. Hidden from scripts; a copy does not take them.
  std::vector<BodyShape> shapes;
  // What the shapes hold outside the component, for the garbage collector.
  size_t HeldBytes() const { return shapes.capacity() * sizeof(BodyShape); }

  void SetPosition(b2Vec2 position);
  b2Vec2 GetPosition() const;
  void SetRotation(float degrees);
  float GetRotation() const;
  void SetGravityScale(float scale);
  float GetGravityScale() const;
  void AddForce(b2Vec2 force);
  void SetVelocity(b2Vec2 velocity);
  b2Vec2 GetVelocity() const;
  void SetAngularVelocity(float degrees_per_second);
  float GetAngularVelocity() const;
  void SetUpDirection(b2Vec2 direction);
  b2Vec2 GetUpDirection() const;
  void SetRightDirection(b2Vec2 direction);
  b2Vec2 GetRightDirection() const;
  // The body's mass (density times the area of its shapes; 0 for static and
  // kinematic bodies); 0 before the body exists.
  float GetMass() const;

  // Builds the body (creating the world first if needed). Does nothing when the
  // component already has a body. Throws std::runtime_error, and builds nothing,
  // for values the physics library cannot take: a non-finite x or y, a negative
  // angular_friction, or a shape without usable mass on a dynamic body.
  void OnStart();
  // Destroys the body; nothing happens when there is none.
  void OnDestroy();

  // The queued forms, run by ApplyPendingBodyChanges once the world is unlocked.
  // BuildBody reports refused values on the actor instead of throwing.
  void BuildBody();
  void MoveBody(b2Vec2 position);
  void TurnBody(float radians);
  // While the world steps (a contact callback) the turn waits for the step's end.
  void TurnBodyNowOrAfterStep(float radians);

 private:
  // Turns the body, or keeps the angle for the body to come.
  void TurnTo(float radians);
  // The body's angle, or the one it will start with.
  float Angle() const;
  // Runs once the body is built: the setters called before, in effect.
  void ApplyPendingMotion();
};

// Direction math on a body angle in radians (single precision throughout).
b2Vec2 UpDirectionFromAngle(float radians);
b2Vec2 RightDirectionFromAngle(float radians);
float AngleFromUpDirection(b2Vec2 direction);
float AngleFromRightDirection(b2Vec2 direction);
