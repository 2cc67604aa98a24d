#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "physics/collision_layers.h"
#include "physics/physics_world.h"
#include "physics/raycast.h"
#include "physics/rigidbody.h"
#include "scene/actor.h"

// These tests share the one process-wide world; each removes the bodies it builds.
namespace {

constexpr float kPi = 3.14159274f;  // pi as a float

int FixtureCount(const b2Body* body) {
  int count = 0;
  for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) ++count;
  return count;
}

// Touching contacts in the world after a step, by kind. A collider never
// touches a trigger, so both shapes of a contact are of one kind.
struct Contacts {
  int solid = 0;
  int trigger = 0;
};

Contacts TouchingContacts() {
  Contacts contacts;
  for (b2Contact* contact = PhysicsWorld()->GetContactList(); contact != nullptr;
       contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    const bool sensor = contact->GetFixtureA()->IsSensor();
    EXPECT_EQ(contact->GetFixtureB()->IsSensor(), sensor);
    ++(sensor ? contacts.trigger : contacts.solid);
  }
  return contacts;
}

TEST(PhysicsDirections, AngleToDirectionAndBack) {
  b2Vec2 up = UpDirectionFromAngle(0.0f);
  EXPECT_EQ(up.x, 0.0f);
  EXPECT_EQ(up.y, -1.0f);
  b2Vec2 right = RightDirectionFromAngle(0.0f);
  EXPECT_EQ(right.x, 1.0f);
  EXPECT_EQ(right.y, 0.0f);
  EXPECT_FALSE(std::signbit(right.y));  // -sin(-0) is +0

  // The zero vector is left unnormalised: atan2(+0, -0) is a half turn.
  EXPECT_EQ(AngleFromUpDirection(b2Vec2(0.0f, 0.0f)), kPi);
  EXPECT_EQ(AngleFromRightDirection(b2Vec2(0.0f, 0.0f)), kPi / 2.0f);
  EXPECT_EQ(AngleFromRightDirection(b2Vec2(0.0f, 1.0f)), kPi / 2.0f);
  EXPECT_EQ(AngleFromUpDirection(b2Vec2(0.0f, -3.0f)), 0.0f);
  EXPECT_NEAR(AngleFromUpDirection(b2Vec2(5.0f, 0.0f)), kPi / 2.0f, 1e-6f);

  b2Vec2 turned = UpDirectionFromAngle(kPi / 2.0f);
  EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
}

// A default Rigidbody is dynamic with gravity scale 1: from rest, one fixed step
// of h = 1/60 s adds h * 9.8 to its speed and then moves it by h * speed, so after
// n steps it has fallen h^2 * 9.8 * n(n + 1)/2 and not moved sideways.
TEST(PhysicsRigidbody, DefaultBodyFallsUnderFullGravity) {
  Rigidbody rb;
  rb.x = -200.0f;
  rb.OnStart();
  const float expected_y[] = {9.8f / 3600.0f, 3.0f * 9.8f / 3600.0f, 6.0f * 9.8f / 3600.0f};
  for (float y : expected_y) {
    StepPhysicsWorld();
    EXPECT_NEAR(rb.GetPosition().y, y, 1e-6f);
    EXPECT_EQ(rb.GetPosition().x, -200.0f);
  }
  EXPECT_NEAR(rb.GetVelocity().y, 3.0f * 9.8f / 60.0f, 1e-5f);
  rb.OnDestroy();
}

// Default angular_friction 0.3 slows turning by the factor 1 / (1 + h * 0.3) each
// step: 201 degrees per second become 200 after one step; without friction they stay.
TEST(PhysicsRigidbody, DefaultAngularFrictionSlowsTurning) {
  struct Case {
    bool default_friction;
    float after_one_step;  // degrees per second
  };
  for (const Case& c : {Case{true, 200.0f}, Case{false, 201.0f}}) {
    Rigidbody rb;
    rb.x = -220.0f;
    rb.gravity_scale = 0.0f;
    if (!c.default_friction) rb.angular_friction = 0.0f;
    rb.OnStart();
    rb.SetAngularVelocity(201.0f);
    StepPhysicsWorld();
    EXPECT_NEAR(rb.GetAngularVelocity(), c.after_one_step, 1e-3f) << c.default_friction;
    rb.OnDestroy();
  }
}

// The default circle has radius 0.5: a ray 0.3 above its centre meets it
// sqrt(0.5^2 - 0.3^2) = 0.4 before the centre's x (a 1 x 1 box would be met at 0.5).
TEST(PhysicsRigidbody, DefaultCircleHasRadiusOneHalf) {
  InstallActorHooks();
  auto actor = std::make_unique<Actor>();
  Rigidbody rb;
  rb.actor = ActorId{actor->id};
  rb.body_type = "static";
  rb.collider_type = "circle";
  rb.has_trigger = false;
  rb.x = 5.0f;
  rb.y = 100.0f;
  rb.OnStart();
  const std::map<float, HitResult>& hits = CastRay(b2Vec2(0.0f, 99.7f), b2Vec2(1.0f, 0.0f), 10.0f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits.begin()->second.point.x, 4.6f, 1e-5f);
  rb.OnDestroy();
}

// Default bounciness 0.3 on both the moving box and the wall: a head-on hit at
// 6 units per second (above the 1 unit per second bounce threshold) comes back
// at 0.3 x 6 = 1.8.
TEST(PhysicsRigidbody, DefaultBouncinessSendsBackThreeTenthsOfTheSpeed) {
  Rigidbody wall;
  wall.body_type = "static";
  wall.has_trigger = false;
  wall.y = 150.0f;
  wall.OnStart();
  Rigidbody ball;
  ball.has_trigger = false;
  ball.gravity_scale = 0.0f;
  ball.x = 1.25f;  // 0.25 from the wall
  ball.y = 150.0f;
  ball.OnStart();
  ball.SetVelocity(b2Vec2(-6.0f, 0.0f));
  for (int i = 0; i < 10; ++i) StepPhysicsWorld();
  EXPECT_NEAR(ball.GetVelocity().x, 1.8f, 1e-3f);
  EXPECT_GT(ball.GetPosition().x, 1.0f);  // never inside the wall
  ball.OnDestroy();
  wall.OnDestroy();
}

// Default precise: a fast body meets a thin moving one it would otherwise pass
// in a single step (2 units per step against a 0.1 wide wall).
TEST(PhysicsRigidbody, DefaultPreciseBodiesDoNotTunnel) {
  for (bool precise : {true, false}) {
    Rigidbody thin;
    thin.precise = false;
    thin.gravity_scale = 0.0f;
    thin.has_trigger = false;
    thin.width = 0.1f;
    thin.height = 5.0f;
    thin.x = 3.0f;
    thin.y = 200.0f;
    thin.OnStart();
    Rigidbody fast;
    if (!precise) fast.precise = false;
    fast.gravity_scale = 0.0f;
    fast.has_trigger = false;
    fast.y = 200.0f;
    fast.OnStart();
    fast.SetVelocity(b2Vec2(120.0f, 0.0f));
    StepPhysicsWorld();
    StepPhysicsWorld();
    // Caught, it pushes the thin body along; passed through, it leaves it
    // still and ends two steps of 2 units away.
    EXPECT_EQ(thin.GetVelocity().x > 0.0f, precise);
    if (!precise) {
      EXPECT_NEAR(fast.GetPosition().x, 4.0f, 1e-5f);
    }
    fast.OnDestroy();
    thin.OnDestroy();
  }
}

// Angles cross in degrees through single-precision factors (0.017453292 in,
// 57.295776 out), so whole quarter turns come back exact and small angles show
// the float rounding: 1 degree is 0.0174532924 radians, which reads back as
// 0.99999994 degrees.
TEST(PhysicsRigidbody, AnglesReadBackThroughSinglePrecisionFactors) {
  struct Case {
    float degrees;
    float reads_back;
  };
  const Case cases[] = {{90.0f, 90.0f}, {540.0f, 540.0f}, {-30.0f, -30.0f},
                        {1.0f, 0.99999994f}, {0.1f, 0.099999994f}};
  for (const Case& c : cases) {
    Rigidbody rb;
    rb.x = -300.0f;
    rb.rotation = c.degrees;
    rb.OnStart();
    EXPECT_EQ(rb.GetRotation(), c.reads_back) << c.degrees;
    rb.SetRotation(0.0f);
    rb.SetRotation(c.degrees);
    EXPECT_EQ(rb.GetRotation(), c.reads_back) << c.degrees;
    rb.SetAngularVelocity(c.degrees);
    EXPECT_EQ(rb.GetAngularVelocity(), c.reads_back) << c.degrees;
    rb.OnDestroy();
  }
}

// One step is 1/60 s whatever the real time: 6 units per second move 0.1 a step.
TEST(PhysicsRigidbody, OneStepIsOneSixtiethOfASecond) {
  Rigidbody rb;
  rb.gravity_scale = 0.0f;
  rb.y = -300.0f;
  rb.OnStart();
  rb.SetVelocity(b2Vec2(6.0f, 0.0f));
  StepPhysicsWorld();
  EXPECT_NEAR(rb.GetPosition().x, 0.1f, 1e-6f);
  StepPhysicsWorld();
  EXPECT_NEAR(rb.GetPosition().x, 0.2f, 1e-6f);
  rb.OnDestroy();
}

// A copy carries every property: it builds the same body as the original.
TEST(PhysicsRigidbody, CopiesBuildTheSameBody) {
  Rigidbody parent;
  parent.width = 3.0f;
  parent.trigger_type = "circle";
  parent.key = "7";
  parent.y = 250.0f;
  parent.OnStart();
  ASSERT_NE(parent.body, nullptr);
  Rigidbody copy(parent);
  EXPECT_EQ(copy.width, 3.0f);
  EXPECT_EQ(copy.trigger_type, "circle");
  EXPECT_EQ(copy.key, "7");
  EXPECT_EQ(copy.body, nullptr);  // a copy builds its own body
  copy.x = 10.0f;
  copy.OnStart();
  ASSERT_NE(copy.body, nullptr);
  EXPECT_NE(copy.body, parent.body);
  // A 3 x 1 box and a circle of radius 0.5, density 1: 3 + pi / 4.
  EXPECT_NEAR(parent.body->GetMass(), 3.0f + kPi / 4.0f, 1e-5f);
  EXPECT_NEAR(copy.body->GetMass(), 3.0f + kPi / 4.0f, 1e-5f);
  copy.OnDestroy();
  parent.OnDestroy();
}

// Before the body exists the setters are kept, and the getters read them back;
// OnStart applies them in call order: the last of each kind wins and the forces
// add up for the first step.
TEST(PhysicsRigidbody, MethodsBeforeTheBodyAreKeptAndApplied) {
  Rigidbody rb;
  rb.SetPosition(b2Vec2(3.0f, 4.0f));
  EXPECT_EQ(rb.x, 3.0f);
  EXPECT_EQ(rb.GetPosition().y, 4.0f);
  // Before any turn the body-to-be reads its rotation property.
  rb.rotation = 180.0f;
  EXPECT_EQ(rb.GetRotation(), 180.0f);
  EXPECT_EQ(rb.GetGravityScale(), 1.0f);
  EXPECT_EQ(rb.GetVelocity().x, 0.0f);
  rb.SetRotation(45.0f);
  rb.SetUpDirection(b2Vec2(1.0f, 0.0f));  // 90 degrees: the later turn wins
  rb.SetVelocity(b2Vec2(5.0f, 0.0f));
  rb.SetVelocity(b2Vec2(1.0f, 0.0f));
  rb.SetAngularVelocity(30.0f);
  rb.SetGravityScale(0.0f);
  rb.AddForce(b2Vec2(60.0f, 0.0f));
  rb.AddForce(b2Vec2(60.0f, 0.0f));
  EXPECT_EQ(rb.GetRotation(), 90.0f);
  EXPECT_NEAR(rb.GetUpDirection().x, 1.0f, 1e-6f);
  EXPECT_NEAR(rb.GetRightDirection().y, 1.0f, 1e-6f);
  EXPECT_EQ(rb.GetVelocity().x, 1.0f);
  EXPECT_NEAR(rb.GetAngularVelocity(), 30.0f, 1e-4f);
  EXPECT_EQ(rb.GetGravityScale(), 0.0f);
  EXPECT_EQ(rb.GetMass(), 0.0f);  // no body, no mass yet
  rb.OnDestroy();                 // nothing to destroy; nothing is forgotten

  rb.OnStart();
  ASSERT_NE(rb.body, nullptr);
  EXPECT_EQ(rb.GetPosition().x, 3.0f);
  EXPECT_EQ(rb.GetPosition().y, 4.0f);
  EXPECT_EQ(rb.GetRotation(), 90.0f);
  EXPECT_EQ(rb.GetVelocity().x, 1.0f);
  EXPECT_NEAR(rb.GetAngularVelocity(), 30.0f, 1e-4f);
  EXPECT_EQ(rb.GetGravityScale(), 0.0f);
  // Mass 2 (the 1 x 1 collider and trigger, density 1): 120 for 1/60 s adds 1.
  EXPECT_EQ(rb.GetMass(), 2.0f);
  StepPhysicsWorld();
  EXPECT_NEAR(rb.GetVelocity().x, 2.0f, 1e-5f);
  StepPhysicsWorld();
  EXPECT_NEAR(rb.GetVelocity().x, 2.0f, 1e-5f);  // the force was for one step
  rb.OnDestroy();
  EXPECT_EQ(rb.body, nullptr);
  EXPECT_EQ(rb.GetPosition().x, 3.0f);  // back to the stored x, y
}

// Each setter acts on the new body as it would on a built one: a static body
// takes no velocity, a kinematic one no force.
TEST(PhysicsRigidbody, KeptMethodsFollowTheBodyType) {
  for (const char* type : {"static", "kinematic"}) {
    Rigidbody rb;
    rb.body_type = type;
    rb.y = -500.0f;
    rb.SetVelocity(b2Vec2(3.0f, 0.0f));
    rb.AddForce(b2Vec2(100.0f, 0.0f));
    rb.OnStart();
    StepPhysicsWorld();
    const float expected = std::string(type) == "static" ? 0.0f : 3.0f;
    EXPECT_EQ(rb.GetVelocity().x, expected) << type;
    EXPECT_EQ(rb.GetMass(), 0.0f) << type;
    rb.OnDestroy();
  }
}

// linear_damping slows a moving body; without it the velocity stays. The mass
// is density times the area of every shape.
TEST(PhysicsRigidbody, LinearDampingAndMass) {
  Rigidbody free_body;
  Rigidbody damped;
  damped.linear_damping = 1.0f;
  for (Rigidbody* rb : {&free_body, &damped}) {
    rb->gravity_scale = 0.0f;
    rb->y = rb == &damped ? -400.0f : -420.0f;
    rb->OnStart();
    rb->SetVelocity(b2Vec2(6.0f, 0.0f));
  }
  Rigidbody circle;
  circle.has_trigger = false;
  circle.collider_type = "circle";
  circle.density = 2.0f;
  circle.y = -440.0f;
  circle.OnStart();
  StepPhysicsWorld();
  EXPECT_EQ(free_body.GetVelocity().x, 6.0f);
  EXPECT_LT(damped.GetVelocity().x, 6.0f);
  EXPECT_GT(damped.GetVelocity().x, 5.8f);  // about 1 per second of 6, for 1/60 s
  EXPECT_NEAR(circle.GetMass(), kPi * 0.25f * 2.0f, 1e-5f);
  for (Rigidbody* rb : {&free_body, &damped, &circle}) rb->OnDestroy();
}

// Which shapes of two overlapping bodies touch: colliders meet colliders only,
// triggers meet triggers only, the placeholder of a body with neither meets nothing.
TEST(PhysicsRigidbody, CollidersMeetCollidersAndTriggersMeetTriggers) {
  struct Side {
    bool has_collider;
    bool has_trigger;
  };
  struct Case {
    const char* name;
    Side a, b;
    Contacts touching;
  };
  const Case cases[] = {
      {"both default", {true, true}, {true, true}, {1, 1}},
      {"collider only against default", {true, false}, {true, true}, {1, 0}},
      {"trigger only against default", {false, true}, {true, true}, {0, 1}},
      {"trigger only against collider only", {false, true}, {true, false}, {0, 0}},
      {"placeholder against default", {false, false}, {true, true}, {0, 0}},
  };
  for (const Case& c : cases) {
    Rigidbody a;
    Rigidbody b;
    for (auto [rb, side] : {std::pair{&a, c.a}, std::pair{&b, c.b}}) {
      rb->has_collider = side.has_collider;
      rb->has_trigger = side.has_trigger;
      rb->gravity_scale = 0.0f;
      rb->x = 300.0f;
      rb->OnStart();
    }
    StepPhysicsWorld();
    const Contacts touching = TouchingContacts();
    EXPECT_EQ(touching.solid, c.touching.solid) << c.name;
    EXPECT_EQ(touching.trigger, c.touching.trigger) << c.name;
    a.OnDestroy();
    b.OnDestroy();
  }
}

// Two shapes touch only when each one's layer is in the other's list, on top
// of the collider and trigger rules; both kinds of shape follow the layers.
TEST(PhysicsRigidbody, CollisionLayersFilterContacts) {
  struct Side {
    const char* layer;
    const char* collides_with;
  };
  struct Case {
    const char* name;
    Side a, b;
    bool touch;
  };
  const Case cases[] = {
      {"defaults", {"default", "all"}, {"default", "all"}, true},
      {"each on the other's list", {"red", "walls"}, {"walls", "red, blue"}, true},
      {"one-sided", {"red", "walls"}, {"walls", "blue"}, false},
      {"both excluding the other", {"red", "walls"}, {"blue", "walls"}, false},
      {"same layer, not listed", {"red", "walls"}, {"red", "walls"}, false},
      {"spaces and empty items", {" red ", " , walls ,red"}, {"red", "red"}, true},
      {"all among names", {"red", "walls, all"}, {"blue", "red"}, true},
      {"an empty list meets nothing", {"red", ""}, {"blue", "all"}, false},
  };
  for (const Case& c : cases) {
    Rigidbody a;
    Rigidbody b;
    for (auto [rb, side] : {std::pair{&a, c.a}, std::pair{&b, c.b}}) {
      rb->collision_layer = side.layer;
      rb->collides_with = side.collides_with;
      rb->gravity_scale = 0.0f;
      rb->x = 320.0f;
      rb->OnStart();
    }
    StepPhysicsWorld();
    const Contacts touching = TouchingContacts();
    EXPECT_EQ(touching.solid, c.touch ? 1 : 0) << c.name;
    EXPECT_EQ(touching.trigger, c.touch ? 1 : 0) << c.name;
    a.OnDestroy();
    b.OnDestroy();
  }
}

// A layer must be one name; anything else is refused like other bad values.
TEST(PhysicsRigidbody, LayerThatIsNotOneNameIsRefused) {
  for (const char* layer : {"", "  ", "all", "red,blue"}) {
    Rigidbody rb;
    rb.collision_layer = layer;
    EXPECT_THROW(rb.OnStart(), std::runtime_error) << '"' << layer << '"';
    EXPECT_EQ(rb.body, nullptr);
  }
}

// Motion setters wake a sleeping body only when they give it motion.
// Shapes given as data (a map's colliders) replace the box: one collider
// fixture each, none for what the physics library would refuse (it stops the
// program on welded points or a polygon without area), and never on a dynamic body.
TEST(PhysicsRigidbody, ListedShapesReplaceTheColliderLeavingOutUnusableOnes) {
  const auto polygon = [](std::vector<b2Vec2> points) {
    BodyShape shape;
    shape.point_count = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) shape.points[i] = points[i];
    return shape;
  };
  const auto circle = [](b2Vec2 center, float radius) {
    BodyShape shape;
    shape.circle = true;
    shape.center = center;
    shape.radius = radius;
    return shape;
  };
  Rigidbody rb;
  rb.x = -400.0f;
  rb.body_type = "static";
  rb.has_trigger = false;
  rb.shapes = {polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
               circle({2, 0}, 0.5f),
               polygon({{0, 0}, {0.001f, 0}, {0, 1}}),        // two points weld
               polygon({{0, 0}, {1, 1}, {2, 2}}),             // no area
               polygon({{0, 0}, {1, 0}}),                     // too few points
               polygon({{0, 0}, {NAN, 0}, {0, 1}}),           // not a number
               polygon({{0, 0}, {3e36f, 0}, {0, 3e36f}}),     // its area overflows
               circle({0, 0}, 0.0f)};
  rb.OnStart();
  ASSERT_NE(rb.body, nullptr);
  ASSERT_EQ(FixtureCount(rb.body), 2);
  for (const b2Fixture* f = rb.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0004);
  }
  rb.OnDestroy();

  Rigidbody moving;
  moving.shapes = rb.shapes;
  EXPECT_THROW(moving.OnStart(), std::runtime_error);
  EXPECT_EQ(moving.body, nullptr);
}

TEST(PhysicsRigidbody, SleepingBodiesWakeOnlyForMotion) {
  Rigidbody rb;
  rb.x = -50.0f;
  rb.OnStart();
  auto sleeping = [&]() {
    rb.body->SetAwake(false);
    return !rb.body->IsAwake();
  };

  ASSERT_TRUE(sleeping());
  rb.SetVelocity(b2Vec2(0.0f, 0.0f));
  EXPECT_FALSE(rb.body->IsAwake());
  rb.SetGravityScale(2.0f);
  EXPECT_FALSE(rb.body->IsAwake());
  EXPECT_EQ(rb.GetGravityScale(), 2.0f);
  rb.SetAngularVelocity(0.0f);
  EXPECT_FALSE(rb.body->IsAwake());

  rb.AddForce(b2Vec2(1.0f, 0.0f));
  EXPECT_TRUE(rb.body->IsAwake());
  ASSERT_TRUE(sleeping());
  rb.SetVelocity(b2Vec2(0.0f, 2.0f));
  EXPECT_TRUE(rb.body->IsAwake());
  EXPECT_EQ(rb.GetVelocity().y, 2.0f);
  ASSERT_TRUE(sleeping());
  rb.SetAngularVelocity(90.0f);
  EXPECT_TRUE(rb.body->IsAwake());
  rb.OnDestroy();

  // A static body keeps no velocity and takes no force.
  Rigidbody wall;
  wall.x = -60.0f;
  wall.body_type = "static";
  wall.OnStart();
  wall.SetVelocity(b2Vec2(3.0f, 4.0f));
  wall.SetAngularVelocity(90.0f);
  wall.AddForce(b2Vec2(100.0f, 0.0f));
  StepPhysicsWorld();
  EXPECT_EQ(wall.GetVelocity().x, 0.0f);
  EXPECT_EQ(wall.GetVelocity().y, 0.0f);
  EXPECT_EQ(wall.GetAngularVelocity(), 0.0f);
  EXPECT_EQ(wall.GetPosition().x, -60.0f);
  wall.OnDestroy();
}

// A collider and a trigger of one size on one body are crossed at the same
// fraction and come back as one hit; a wider trigger is a hit of its own.
TEST(PhysicsRaycast, HitsAtTheSameFractionAreOne) {
  struct Case {
    float trigger_width;
    std::vector<float> hit_x;  // nearest first
    std::vector<bool> is_trigger;
  };
  const Case cases[] = {
      {1.0f, {4.5f}, {}},  // which of the two is the library's order
      {2.0f, {4.0f, 4.5f}, {true, false}},
  };
  InstallActorHooks();
  for (const Case& c : cases) {
    auto actor = std::make_unique<Actor>();
    Rigidbody rb;
    rb.actor = ActorId{actor->id};
    rb.body_type = "static";
    rb.x = 5.0f;
    rb.y = 70.0f;
    rb.trigger_width = c.trigger_width;
    rb.OnStart();
    const std::map<float, HitResult>& hits = CastRay(b2Vec2(0, 70), b2Vec2(1, 0), 10.0f);
    ASSERT_EQ(hits.size(), c.hit_x.size()) << c.trigger_width;
    size_t i = 0;
    for (const auto& [fraction, hit] : hits) {
      EXPECT_EQ(hit.actor, ActorId{actor->id});
      EXPECT_FLOAT_EQ(hit.point.x, c.hit_x[i]);
      EXPECT_FLOAT_EQ(fraction, c.hit_x[i] / 10.0f);
      EXPECT_EQ(hit.normal.x, -1.0f);
      if (!c.is_trigger.empty()) {
        EXPECT_EQ(hit.is_trigger, c.is_trigger[i]);
      }
      ++i;
    }
    rb.OnDestroy();
  }
}

// A ray hits only the layers it names ("all", or nothing named, hits every
// one); a name no body uses matches nothing.
TEST(PhysicsRaycast, LayersChooseWhatTheRayHits) {
  InstallActorHooks();
  std::vector<std::unique_ptr<Actor>> actors;
  std::vector<std::unique_ptr<Rigidbody>> bodies;
  const char* layers[] = {"ground", "crates", "ground"};
  for (int i = 0; i < 3; ++i) {
    actors.push_back(std::make_unique<Actor>());
    auto rb = std::make_unique<Rigidbody>();
    rb->actor = ActorId{actors.back()->id};
    rb->body_type = "static";
    rb->has_trigger = false;
    rb->collision_layer = layers[i];
    rb->x = 2.0f + 2.0f * static_cast<float>(i);
    rb->y = 90.0f;
    rb->OnStart();
    bodies.push_back(std::move(rb));
  }
  auto hit_count = [](uint16_t mask) {
    return CastRay(b2Vec2(0, 90), b2Vec2(1, 0), 10.0f, mask).size();
  };
  EXPECT_EQ(hit_count(kAllLayers), 3u);
  EXPECT_EQ(hit_count(QueryLayerMask("all")), 3u);
  EXPECT_EQ(hit_count(QueryLayerMask("ground")), 2u);
  EXPECT_EQ(hit_count(QueryLayerMask(" crates ")), 1u);
  EXPECT_EQ(hit_count(QueryLayerMask("crates,ground")), 3u);
  EXPECT_EQ(hit_count(QueryLayerMask("water")), 0u);
  EXPECT_EQ(hit_count(QueryLayerMask("")), 0u);
  EXPECT_EQ(CastRay(b2Vec2(0, 90), b2Vec2(1, 0), 10.0f, QueryLayerMask("crates")).begin()->second.actor,
            ActorId{actors[1]->id});
  for (auto& rb : bodies) rb->OnDestroy();
}

TEST(PhysicsRaycast, DegenerateRaysFindNothing) {
  Rigidbody rb;
  rb.x = 2.0f;
  rb.body_type = "static";
  rb.OnStart();
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(1, 0), 0.0f).empty());
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(1, 0), -1.0f).empty());
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(0, 0), 5.0f).empty());
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(1, 0), INFINITY).empty());
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(NAN, 0), 5.0f).empty());
  // Fixtures without an actor are passed over, like the placeholder.
  EXPECT_TRUE(CastRay(b2Vec2(0, 0), b2Vec2(1, 0), 5.0f).empty());
  rb.OnDestroy();
}

}  // namespace

namespace {

// Odd numbers from scripts must not bring the world down: values the physics
// library would stop the program on are refused, everything else is built.
TEST(PhysicsRigidbody, OddPropertiesAreRefusedOrSurvived) {
  const float nan = NAN;
  const float inf = INFINITY;
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> configure;
    bool built;
  };
  const std::vector<Case> cases = {
      {"x nan", [&](Rigidbody& rb) { rb.x = nan; }, false},
      {"y inf", [&](Rigidbody& rb) { rb.y = inf; }, false},
      {"negative damping", [](Rigidbody& rb) { rb.angular_friction = -1.0f; }, false},
      {"zero box", [](Rigidbody& rb) { rb.width = 0.0f; }, false},
      {"tiny box", [](Rigidbody& rb) { rb.width = rb.height = 1e-4f; }, false},
      {"inverted box", [](Rigidbody& rb) { rb.trigger_width = -1.0f; }, false},
      {"huge box", [](Rigidbody& rb) { rb.width = rb.height = 3e38f; }, false},
      {"nan box", [&](Rigidbody& rb) { rb.height = nan; }, false},
      {"infinite circle", [&](Rigidbody& rb) { rb.collider_type = "circle"; rb.radius = inf; }, false},
      {"infinite density", [&](Rigidbody& rb) { rb.density = inf; }, false},
      {"denormal density", [](Rigidbody& rb) { rb.density = 1e-40f; }, false},
      {"zero placeholder", [](Rigidbody& rb) { rb.has_collider = rb.has_trigger = false; rb.width = 0; }, false},
      // No mass is computed for these, so the library takes them.
      {"zero box static", [](Rigidbody& rb) { rb.width = 0.0f; rb.body_type = "static"; }, true},
      {"zero box no density", [](Rigidbody& rb) { rb.width = 0.0f; rb.density = 0.0f; }, true},
      {"negative density", [](Rigidbody& rb) { rb.density = -1.0f; }, true},
      {"nan rotation and gravity", [&](Rigidbody& rb) { rb.rotation = inf; rb.gravity_scale = nan; }, true},
      {"odd friction", [&](Rigidbody& rb) { rb.friction = -1.0f; rb.bounciness = nan; }, true},
      {"far away", [](Rigidbody& rb) { rb.x = 1e30f; }, true},
  };
  std::vector<std::unique_ptr<Rigidbody>> built;
  for (const Case& c : cases) {
    auto rb = std::make_unique<Rigidbody>();
    c.configure(*rb);
    if (c.built) {
      rb->OnStart();
      EXPECT_NE(rb->body, nullptr) << c.name;
      built.push_back(std::move(rb));
    } else {
      EXPECT_THROW(rb->OnStart(), std::runtime_error) << c.name;
      EXPECT_EQ(rb->body, nullptr) << c.name;
    }
  }
  // Odd motion on the bodies that exist, then steps and rays through all of it.
  built[0]->SetVelocity(b2Vec2(nan, inf));
  built[1]->AddForce(b2Vec2(inf, -inf));
  built[2]->SetPosition(b2Vec2(1e38f, -1e38f));
  built[3]->SetUpDirection(b2Vec2(nan, nan));
  built[4]->SetRotation(inf);
  built[4]->SetAngularVelocity(nan);
  for (int i = 0; i < 5; ++i) StepPhysicsWorld();
  CastRay(b2Vec2(-10, 0), b2Vec2(1, 0), 20.0f);
  CastRay(b2Vec2(nan, 0), b2Vec2(1, 0), 20.0f);
  CastRay(b2Vec2(0.1f, 0), b2Vec2(1, 0), 1e-20f);  // end point rounds onto the origin
  for (auto& rb : built) rb->OnDestroy();
}

// An actor going away takes every body that still names it, whoever started them.
TEST(PhysicsRigidbody, ReleasedActorLeavesNoBodyBehind) {
  InstallActorHooks();
  auto actor = std::make_unique<Actor>();
  Rigidbody owned;
  owned.actor = ActorId{actor->id};
  owned.body_type = "static";
  owned.x = 100.0f;
  owned.OnStart();
  Rigidbody copy(owned);
  copy.OnStart();
  ASSERT_EQ(CastRay(b2Vec2(98, 0), b2Vec2(1, 0), 4.0f).size(), 1u);
  const int bodies = PhysicsWorld()->GetBodyCount();

  ReleaseActorBodies(ActorId{actor->id});
  EXPECT_EQ(owned.body, nullptr);
  EXPECT_EQ(copy.body, nullptr);
  EXPECT_EQ(PhysicsWorld()->GetBodyCount(), bodies - 2);
  EXPECT_TRUE(CastRay(b2Vec2(98, 0), b2Vec2(1, 0), 4.0f).empty());
  actor.reset();

  // Started again, it names no actor: rays pass it by.
  owned.OnStart();
  EXPECT_NE(owned.body, nullptr);
  EXPECT_TRUE(CastRay(b2Vec2(98, 0), b2Vec2(1, 0), 4.0f).empty());
  owned.OnDestroy();
}

}  // namespace
