#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <map>
#include <memory>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "physics/physics_constants.h"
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
  EXPECT_EQ(AngleFromRightDirection(b2Vec2(0.0f, 0.0f)), kPi - kHalfPi);
  EXPECT_EQ(AngleFromRightDirection(b2Vec2(0.0f, 1.0f)), kPi - kHalfPi);
  EXPECT_EQ(AngleFromUpDirection(b2Vec2(0.0f, -3.0f)), 0.0f);
  EXPECT_NEAR(AngleFromUpDirection(b2Vec2(5.0f, 0.0f)), kHalfPi, 1e-6f);

  b2Vec2 turned = UpDirectionFromAngle(90.0f * kDegreesToRadians);
  EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
}

TEST(PhysicsRigidbody, DefaultsAndCopies) {
  Rigidbody defaults;
  EXPECT_EQ(defaults.body_type, "dynamic");
  EXPECT_EQ(defaults.type, "Rigidbody");
  EXPECT_EQ(defaults.key, "???");
  EXPECT_FLOAT_EQ(defaults.angular_friction, 0.3f);
  EXPECT_FLOAT_EQ(defaults.radius, 0.5f);
  EXPECT_TRUE(defaults.precise && defaults.has_collider && defaults.has_trigger && defaults.enabled);

  Rigidbody parent;
  parent.width = 3.0f;
  parent.trigger_type = "circle";
  parent.key = "7";
  parent.OnStart();
  ASSERT_NE(parent.body, nullptr);
  Rigidbody copy(parent);
  EXPECT_EQ(copy.width, 3.0f);
  EXPECT_EQ(copy.trigger_type, "circle");
  EXPECT_EQ(copy.key, "7");
  EXPECT_EQ(copy.body, nullptr);  // a copy builds its own body
  parent.OnDestroy();
}

TEST(PhysicsRigidbody, WithoutBodyOnlyPositionWorks) {
  Rigidbody rb;
  rb.SetPosition(b2Vec2(3.0f, 4.0f));
  EXPECT_EQ(rb.x, 3.0f);
  EXPECT_EQ(rb.GetPosition().y, 4.0f);
  rb.SetRotation(45.0f);
  rb.SetVelocity(b2Vec2(1.0f, 1.0f));
  rb.AddForce(b2Vec2(1.0f, 1.0f));
  rb.SetUpDirection(b2Vec2(1.0f, 0.0f));
  EXPECT_EQ(rb.GetRotation(), 0.0f);
  EXPECT_EQ(rb.GetVelocity().x, 0.0f);
  EXPECT_EQ(rb.GetUpDirection().y, 0.0f);
  EXPECT_EQ(rb.GetGravityScale(), 0.0f);
  rb.OnDestroy();  // nothing to destroy

  rb.rotation = 90.0f;
  rb.OnStart();
  ASSERT_NE(rb.body, nullptr);
  EXPECT_EQ(rb.GetPosition().x, 3.0f);
  EXPECT_EQ(rb.GetPosition().y, 4.0f);
  EXPECT_NEAR(rb.GetRotation(), 90.0f, 1e-4f);
  rb.OnDestroy();
  EXPECT_EQ(rb.body, nullptr);
  EXPECT_EQ(rb.GetRotation(), 0.0f);
  EXPECT_EQ(rb.GetPosition().x, 3.0f);  // back to the stored x, y
}

TEST(PhysicsRigidbody, BodyFromProperties) {
  struct Case {
    const char* body_type;
    b2BodyType expected;
  };
  const Case cases[] = {{"dynamic", b2_dynamicBody}, {"kinematic", b2_kinematicBody},
                        {"static", b2_staticBody},   {"Static", b2_staticBody},
                        {"", b2_staticBody},         {"Dynamic", b2_staticBody}};
  for (const Case& c : cases) {
    Rigidbody rb;
    rb.body_type = c.body_type;
    rb.OnStart();
    ASSERT_NE(rb.body, nullptr);
    EXPECT_EQ(rb.body->GetType(), c.expected) << c.body_type;
    rb.OnDestroy();
  }

  Rigidbody rb;
  rb.precise = false;
  rb.gravity_scale = 2.5f;
  rb.angular_friction = 0.7f;
  rb.OnStart();
  EXPECT_FALSE(rb.body->IsBullet());
  EXPECT_EQ(rb.body->GetGravityScale(), 2.5f);
  EXPECT_EQ(rb.body->GetAngularDamping(), 0.7f);
  ASSERT_EQ(FixtureCount(rb.body), 2);
  // Fixtures are prepended: the trigger (made second) comes first in the list.
  const b2Fixture* trigger = rb.body->GetFixtureList();
  const b2Fixture* collider = trigger->GetNext();
  EXPECT_TRUE(trigger->IsSensor());
  EXPECT_EQ(trigger->GetFilterData().categoryBits, 0x0002);
  EXPECT_EQ(trigger->GetFilterData().maskBits, 0xFFFB);
  EXPECT_FALSE(collider->IsSensor());
  EXPECT_EQ(collider->GetFilterData().categoryBits, 0x0004);
  EXPECT_EQ(collider->GetFilterData().maskBits, 0xFFFD);
  EXPECT_FLOAT_EQ(collider->GetRestitution(), 0.3f);
  EXPECT_FLOAT_EQ(rb.body->GetMass(), 2.0f);  // collider and trigger both have density

  // A second OnStart keeps the one body.
  b2Body* first = rb.body;
  const int bodies = PhysicsWorld()->GetBodyCount();
  rb.OnStart();
  EXPECT_EQ(rb.body, first);
  EXPECT_EQ(PhysicsWorld()->GetBodyCount(), bodies);
  rb.OnDestroy();
  EXPECT_EQ(PhysicsWorld()->GetBodyCount(), bodies - 1);
}

TEST(PhysicsRigidbody, PlaceholderAndUnknownShapes) {
  struct Case {
    bool has_collider;
    const char* collider_type;
    bool has_trigger;
    const char* trigger_type;
    int fixtures;
    bool placeholder;
  };
  const Case cases[] = {
      {false, "box", false, "box", 1, true},
      {true, "triangle", false, "box", 1, true},
      {true, "triangle", true, "circle", 1, false},
      {true, "circle", true, "hexagon", 1, false},
  };
  for (const Case& c : cases) {
    Rigidbody rb;
    rb.has_collider = c.has_collider;
    rb.collider_type = c.collider_type;
    rb.has_trigger = c.has_trigger;
    rb.trigger_type = c.trigger_type;
    rb.width = 2.0f;
    rb.height = 3.0f;
    rb.OnStart();
    ASSERT_EQ(FixtureCount(rb.body), c.fixtures);
    const b2Fixture* fixture = rb.body->GetFixtureList();
    EXPECT_EQ(fixture->GetFilterData().categoryBits == 0, c.placeholder);
    if (c.placeholder) {
      EXPECT_TRUE(fixture->IsSensor());
      EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
      EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
      EXPECT_FLOAT_EQ(rb.body->GetMass(), 6.0f);  // width x height x density
    }
    rb.OnDestroy();
  }
}

TEST(PhysicsRigidbody, StepMovesAndTurns) {
  Rigidbody rb;
  rb.OnStart();
  const float y0 = rb.GetPosition().y;
  StepPhysicsWorld();
  const float y1 = rb.GetPosition().y;
  StepPhysicsWorld();
  EXPECT_GT(y1, y0);
  EXPECT_GT(rb.GetPosition().y, y1);

  rb.SetRotation(540.0f);  // not reduced to a range
  EXPECT_NEAR(rb.GetRotation(), 540.0f, 1e-3f);
  rb.SetUpDirection(b2Vec2(0.0f, 0.0f));
  EXPECT_NEAR(rb.GetRotation(), 180.0f, 1e-4f);
  rb.SetRightDirection(b2Vec2(0.0f, 0.0f));
  EXPECT_NEAR(rb.GetRotation(), 90.0f, 1e-4f);
  rb.SetRightDirection(b2Vec2(0.0f, 1.0f));
  EXPECT_NEAR(rb.GetRightDirection().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb.GetRightDirection().y, 1.0f, 1e-6f);

  rb.SetAngularVelocity(90.0f);
  EXPECT_NEAR(rb.GetAngularVelocity(), 90.0f, 1e-4f);
  rb.SetGravityScale(0.5f);
  EXPECT_EQ(rb.GetGravityScale(), 0.5f);
  rb.OnDestroy();

  Rigidbody kinematic;
  kinematic.body_type = "kinematic";
  kinematic.OnStart();
  kinematic.AddForce(b2Vec2(100.0f, 0.0f));
  StepPhysicsWorld();
  EXPECT_EQ(kinematic.GetVelocity().x, 0.0f);
  EXPECT_EQ(kinematic.GetPosition().y, 0.0f);  // no gravity either
  kinematic.OnDestroy();
}

// Motion setters wake a sleeping body only when they give it motion.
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
