#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocation_counter.h"
#include "particles/particle_system.h"
#include "render/draw_queues.h"
#include "render/image_cache.h"

namespace {
// One frame as the engine runs it: the pass empties the queue after drawing.
std::vector<ImageDrawRequest> Update(ParticleSystem& system) {
  ClearImageQueues();
  system.OnUpdate();
  std::vector<ImageDrawRequest> drawn(QueuedSceneImages().begin(), QueuedSceneImages().end());
  ClearImageQueues();
  return drawn;
}

void ExpectSlotArraysSized(const ParticleSystem& s) {
  const size_t n = static_cast<size_t>(s.num_slots);
  for (size_t size : {s.particle_r.size(), s.particle_g.size(), s.particle_b.size(),
                      s.particle_a.size(), s.particle_x.size(), s.particle_y.size(),
                      s.particle_rotation.size(), s.particle_velocity_x.size(),
                      s.particle_velocity_y.size(), s.particle_initial_scale.size(),
                      s.particle_scale.size(), s.particle_angular_velocity.size(),
                      s.particle_start_frame.size()}) {
    EXPECT_EQ(size, n);
  }
  EXPECT_EQ(s.active.Size(), s.num_slots);
}
}  // namespace

// With no end values (as by default, or -999 set on purpose) a particle keeps
// its start colour and scale all its life; with end values it fades toward them.
// Default births fall all around the emitter, closer than 0.5.
TEST(ParticleSystem, WithoutEndValuesParticlesKeepTheirLookAllTheirLife) {
  ParticleSystem by_default;
  ParticleSystem none_on_purpose;
  none_on_purpose.end_scale = -999.0f;
  none_on_purpose.end_color_r = none_on_purpose.end_color_g = -999;
  none_on_purpose.end_color_b = none_on_purpose.end_color_a = -999;
  ParticleSystem fading;
  fading.end_scale = 0.0f;
  fading.end_color_a = 0;
  for (ParticleSystem* s : {&by_default, &none_on_purpose, &fading}) {
    EXPECT_EQ(s->GetNumberOfParticles(), 0);
    s->OnStart();
  }
  std::vector<ImageDrawRequest> kept, fixed, faded;
  for (int update = 0; update < 299; ++update) {
    kept = Update(by_default);
    fixed = Update(none_on_purpose);
    faded = Update(fading);
  }
  // The first one drawn is the oldest, 298 frames into its 300.
  ASSERT_EQ(kept.size(), 299u);
  for (const std::vector<ImageDrawRequest>* drawn : {&kept, &fixed}) {
    const ImageDrawRequest& oldest = drawn->front();
    EXPECT_EQ((std::vector<int>{oldest.r, oldest.g, oldest.b, oldest.a}),
              (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(oldest.scale_x, 1.0f);
  }
  EXPECT_LT(faded.front().a, 10);
  EXPECT_LT(faded.front().scale_x, 0.1f);

  int quadrants[4] = {};
  for (const ImageDrawRequest& p : kept) {
    EXPECT_LT(std::hypot(p.x, p.y), 0.5f);
    ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
  }
  for (int count : quadrants) EXPECT_GT(count, 30);
}

TEST(ParticleSystem, OnStartClampsCountsBelowOne) {
  struct Case {
    int frames_between_bursts, burst_quantity, duration_frames;
  };
  for (Case c : {Case{0, -5, 0}, Case{-3, 0, -1}, Case{7, 2, 9}}) {
    ParticleSystem s;
    s.frames_between_bursts = c.frames_between_bursts;
    s.burst_quantity = c.burst_quantity;
    s.duration_frames = c.duration_frames;
    s.OnStart();
    EXPECT_EQ(s.frames_between_bursts, std::max(c.frames_between_bursts, 1));
    EXPECT_EQ(s.burst_quantity, std::max(c.burst_quantity, 1));
    EXPECT_EQ(s.duration_frames, std::max(c.duration_frames, 1));
  }
}

TEST(ParticleSystem, EmptyImageBecomesCachedDefault) {
  ParticleSystem s;
  s.OnStart();
  EXPECT_EQ(s.image, "__particle_system_default_image");
  EXPECT_TRUE(IsImageCached("__particle_system_default_image"));

  ParticleSystem named;
  named.image = "spark";
  named.OnStart();
  EXPECT_EQ(named.image, "spark");
  EXPECT_FALSE(IsImageCached("spark"));  // the image pass loads it
}

TEST(ParticleSystem, OnStartReservesRoomForTenThousand) {
  ParticleSystem s;
  s.OnStart();
  EXPECT_GE(s.particle_x.capacity(), 10000u);
  EXPECT_GE(s.particle_a.capacity(), 10000u);
  EXPECT_GE(s.particle_start_frame.capacity(), 10000u);
  EXPECT_GE(s.active.WordCapacity(), 313u);
}

// From local_frame 300 on, each update first emits (into slot 300, then into the
// slot freed the frame before) and then frees the oldest particle.
TEST(ParticleSystem, DefaultSystemHoldsThreeHundredInAtMostThreeHundredOneSlots) {
  ParticleSystem s;
  s.OnStart();
  for (int update = 1; update <= 700; ++update) {
    std::vector<ImageDrawRequest> drawn = Update(s);
    const int expected = std::min(update, 300);
    ASSERT_EQ(s.GetNumberOfParticles(), expected) << "update " << update;
    ASSERT_EQ(static_cast<int>(drawn.size()), expected);
    ASSERT_LE(s.num_slots, 301);
  }
  EXPECT_EQ(s.num_slots, 301);
  ExpectSlotArraysSized(s);
}

TEST(ParticleSystem, DefaultParticleIsWhiteStillAndNearTheEmitter) {
  ParticleSystem s;
  s.OnStart();
  std::vector<ImageDrawRequest> first = Update(s);
  ASSERT_EQ(first.size(), 1u);
  const ImageDrawRequest& p = first[0];
  EXPECT_EQ(p.image_name, "__particle_system_default_image");
  EXPECT_LT(std::hypot(p.x, p.y), 0.5f);
  EXPECT_EQ(p.scale_x, 1.0f);
  EXPECT_EQ(p.scale_y, 1.0f);
  EXPECT_EQ(p.pivot_x, 0.5f);
  EXPECT_EQ(p.pivot_y, 0.5f);
  EXPECT_EQ(p.rotation_degrees, 0);
  EXPECT_EQ((std::vector<int>{p.r, p.g, p.b, p.a}), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(p.sorting_order, 9999);
  std::vector<ImageDrawRequest> second = Update(s);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].x, p.x);  // speed 0: it stays where it was born
  EXPECT_EQ(second[0].y, p.y);
}

TEST(ParticleSystem, BurstsEveryThirdFrame) {
  ParticleSystem s;
  s.frames_between_bursts = 3;
  s.OnStart();
  std::vector<int> counts;
  for (int i = 0; i < 8; ++i) {
    Update(s);
    counts.push_back(s.GetNumberOfParticles());
  }
  // Bursts at local_frame 0, 3 and 6.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));
}

TEST(ParticleSystem, PeriodChangedAfterStart) {
  // 0 counts as 1 (a burst every frame); -3 as 3.
  ParticleSystem zero;
  zero.OnStart();
  zero.frames_between_bursts = 0;
  for (int i = 0; i < 4; ++i) Update(zero);
  EXPECT_EQ(zero.GetNumberOfParticles(), 4);

  ParticleSystem negative;
  negative.OnStart();
  negative.frames_between_bursts = -3;
  for (int i = 0; i < 4; ++i) Update(negative);
  EXPECT_EQ(negative.GetNumberOfParticles(), 2);  // local_frame 0 and 3
}

// 255 * (1 - age / 10) in single precision, truncated; 1 - 0.6f lies just below 0.4.
TEST(ParticleSystem, AlphaFadesOverTenFrames) {
  ParticleSystem s;
  s.end_color_a = 0;
  s.duration_frames = 10;
  s.OnStart();
  s.Stop();
  s.Burst();
  std::vector<int> alphas;
  for (int i = 0; i < 11; ++i) {
    std::vector<ImageDrawRequest> drawn = Update(s);
    if (!drawn.empty()) alphas.push_back(drawn[0].a);
  }
  EXPECT_EQ(alphas, (std::vector<int>{255, 229, 204, 178, 153, 127, 101, 76, 50, 25}));
  EXPECT_EQ(s.GetNumberOfParticles(), 0);
}

// 300 keeps its low 8 bits, 44. Age 5: 255 * 0.5 + 44 * 0.5 = 149.5 -> 149.
// Age 9: 255 * (1 - 0.9f) + 44 * 0.9f = 25.500006 + 39.599998 = 65.1 -> 65.
TEST(ParticleSystem, EndColorUsesLowEightBits) {
  ParticleSystem s;
  s.end_color_r = 300;
  s.duration_frames = 10;
  s.OnStart();
  s.Stop();
  s.Burst();
  std::vector<int> reds;
  for (int i = 0; i < 10; ++i) {
    std::vector<ImageDrawRequest> drawn = Update(s);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].g, 255);  // channels without an end colour stay put
    reds.push_back(drawn[0].r);
  }
  EXPECT_EQ(reds[0], 255);
  EXPECT_EQ(reds[5], 149);
  EXPECT_EQ(reds[9], 65);
  EXPECT_EQ(Update(s).size(), 0u);  // age 10: gone
}

TEST(ParticleSystem, EndScaleEqualToAStartBoundTurnsScalingOff) {
  struct Case {
    float end_scale;
    bool scales;
  };
  for (Case c : {Case{1.0f, false}, Case{3.0f, false}, Case{-999.0f, false}, Case{0.0f, true}}) {
    ParticleSystem s;
    s.start_scale_min = 1.0f;
    s.start_scale_max = 3.0f;
    s.end_scale = c.end_scale;
    s.duration_frames = 10;
    s.OnStart();
    s.Stop();
    s.Burst();
    Update(s);
    const float initial = s.particle_initial_scale[0];
    EXPECT_GE(initial, 1.0f);
    EXPECT_LT(initial, 3.0f);
    for (int i = 0; i < 4; ++i) Update(s);
    // Age 4 of 10: 0.6 * initial + 0.4 * end_scale.
    if (c.scales) {
      EXPECT_FLOAT_EQ(s.particle_scale[0], (1.0f - 0.4f) * initial) << c.end_scale;
    } else {
      EXPECT_EQ(s.particle_scale[0], initial) << c.end_scale;
    }
  }
}

TEST(ParticleSystem, RotationIsDrawnTruncated) {
  for (float degrees : {45.9f, -45.9f}) {
    ParticleSystem s;
    s.rotation_min = degrees;
    s.rotation_max = degrees;
    s.OnStart();
    EXPECT_EQ(Update(s).at(0).rotation_degrees, static_cast<int>(degrees));
  }
  ParticleSystem huge;  // beyond int range: saturates instead of undefined behaviour
  huge.rotation_min = huge.rotation_max = 1e20f;
  huge.OnStart();
  EXPECT_EQ(Update(huge).at(0).rotation_degrees, 2147483647);
}

TEST(ParticleSystem, MotionGravityDragAndTurning) {
  ParticleSystem s;
  s.emit_radius_max = 0.0f;  // born on the emitter
  s.emit_angle_min = s.emit_angle_max = 0.0f;  // heading +x
  s.start_speed_min = s.start_speed_max = 2.0f;
  s.gravity_scale_y = 1.0f;
  s.drag_factor = 0.5f;
  s.rotation_speed_min = s.rotation_speed_max = 10.0f;
  s.angular_drag_factor = 0.5f;
  s.OnStart();
  s.Stop();
  s.Burst();
  Update(s);
  // Velocity (2, 0) + gravity (0, 1) = (2, 1), dragged to (1, 0.5), then moved.
  EXPECT_FLOAT_EQ(s.particle_x[0], 1.0f);
  EXPECT_FLOAT_EQ(s.particle_y[0], 0.5f);
  EXPECT_FLOAT_EQ(s.particle_rotation[0], 5.0f);
  Update(s);
  // (1, 0.5) + (0, 1) = (1, 1.5), dragged to (0.5, 0.75).
  EXPECT_FLOAT_EQ(s.particle_x[0], 1.5f);
  EXPECT_FLOAT_EQ(s.particle_y[0], 1.25f);
  EXPECT_FLOAT_EQ(s.particle_rotation[0], 7.5f);
}

TEST(ParticleSystem, SameSettingsSameParticlesAndQuantitiesIndependent) {
  ParticleSystem a;
  ParticleSystem b;
  b.start_speed_max = 5.0f;  // only speeds differ
  a.OnStart();
  b.OnStart();
  a.burst_quantity = b.burst_quantity = 20;
  a.Burst();
  b.Burst();
  ParticleSystem c = a;  // a copy carries the generator state on
  a.Burst();
  c.Burst();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(a.particle_x[i], b.particle_x[i]);
    EXPECT_EQ(a.particle_y[i], b.particle_y[i]);
  }
  EXPECT_EQ(a.particle_velocity_x[0], 0.0f);
  EXPECT_NE(b.particle_velocity_x[0], 0.0f);
  for (int i = 20; i < 40; ++i) EXPECT_EQ(a.particle_x[i], c.particle_x[i]);
}

// The generators are seeded 298 (angle) and 404 (radius) with the ranges read at OnStart.
TEST(ParticleSystem, SeedsAndRangesFixedAtStart) {
  ParticleSystem s;
  s.OnStart();
  s.emit_angle_min = 90.0f;  // too late to matter
  s.x = 10.0f;               // read at each emission
  s.Burst();
  RandomEngine angles(0.0f, 360.0f, 298);
  RandomEngine radii(0.0f, 0.5f, 404);
  const float angle = angles.Sample() * 0.017453292f;
  const float radius = radii.Sample();
  EXPECT_EQ(s.particle_x[0], std::cos(angle) * radius + 10.0f);
  EXPECT_EQ(s.particle_y[0], std::sin(angle) * radius);
}

// Before OnStart every generator has seed 5489 and range [0, 1), so the first
// particle's angle, radius, rotation and scale all are t = 13668795 * 2^-24
// (0.8147 degrees of angle) and the second's t = 2272926 * 2^-24.
TEST(ParticleSystem, BurstBeforeStartUsesDefaultGenerators) {
  ParticleSystem s;
  s.burst_quantity = 2;
  s.Burst();
  ASSERT_EQ(s.GetNumberOfParticles(), 2);
  const float t1 = 13668795.0f * 0x1p-24f;
  const float t2 = 2272926.0f * 0x1p-24f;
  EXPECT_EQ(s.particle_x[0], std::cos(t1 * 0.017453292f) * t1);
  EXPECT_NEAR(s.particle_x[0], 0.81464f, 1e-4f);
  EXPECT_EQ(s.particle_rotation[0], t1);
  EXPECT_EQ(s.particle_scale[0], t1);
  EXPECT_EQ(s.particle_velocity_x[0], std::cos(t1 * 0.017453292f) * t1);  // speed t1 too
  EXPECT_EQ(s.particle_scale[1], t2);
  s.burst_quantity = -4;
  s.Burst();  // nothing
  EXPECT_EQ(s.GetNumberOfParticles(), 2);
}

TEST(ParticleSystem, FreedSlotsAreReusedOldestFirst) {
  ParticleSystem s;
  s.duration_frames = 2;
  s.OnStart();
  s.Stop();
  s.burst_quantity = 2;
  s.Burst();  // slots 0, 1 born at local_frame 0
  Update(s);
  s.burst_quantity = 1;
  s.Burst();  // slot 2 born at 1
  Update(s);  // local_frame 1
  Update(s);  // local_frame 2: slots 0 and 1 expire, in that order
  s.Burst();  // takes slot 0 (born at 3)
  EXPECT_EQ(s.particle_start_frame[0], 3);
  Update(s);  // local_frame 3: slot 2 expires; the queue holds 1, then 2
  s.Burst();
  EXPECT_EQ(s.particle_start_frame[1], 4);
  EXPECT_EQ(s.particle_start_frame[2], 1);  // still free
  s.Burst();
  EXPECT_EQ(s.particle_start_frame[2], 4);
  s.Burst();  // the queue is empty: a new slot
  EXPECT_EQ(s.num_slots, 4);
  EXPECT_EQ(s.GetNumberOfParticles(), 4);
  ExpectSlotArraysSized(s);
}

TEST(ParticleSystem, StopPlayAndBurstWhileStopped) {
  ParticleSystem s;
  s.duration_frames = 3;
  s.OnStart();
  s.Stop();
  s.Play();
  Update(s);
  EXPECT_EQ(s.GetNumberOfParticles(), 1);
  s.Stop();
  for (int i = 0; i < 3; ++i) Update(s);
  EXPECT_EQ(s.GetNumberOfParticles(), 0);  // ran out, none emitted
  s.Burst();
  EXPECT_EQ(s.GetNumberOfParticles(), 1);
  s.Play();
  Update(s);  // local_frame 4: on schedule, emits
  EXPECT_EQ(s.GetNumberOfParticles(), 2);
}

TEST(ParticleSystem, SecondStartDropsEveryParticle) {
  ParticleSystem s;
  s.duration_frames = 5;
  s.burst_quantity = 3;
  s.OnStart();
  for (int i = 0; i < 8; ++i) Update(s);  // some slots are in the free queue now
  ASSERT_GT(s.num_slots, 0);
  s.OnStart();
  EXPECT_EQ(s.GetNumberOfParticles(), 0);
  EXPECT_EQ(s.num_slots, 0);
  ExpectSlotArraysSized(s);
  EXPECT_TRUE(s.free_slots.Empty());
  for (int i = 0; i < 8; ++i) Update(s);
  EXPECT_EQ(s.GetNumberOfParticles(), 15);
  ExpectSlotArraysSized(s);
}

TEST(ParticleSystem, DurationCutAfterStartFreesWithoutDividing) {
  ParticleSystem s;
  s.end_color_a = 0;
  s.OnStart();
  Update(s);
  s.duration_frames = 0;
  EXPECT_EQ(Update(s).size(), 0u);
  EXPECT_EQ(s.GetNumberOfParticles(), 0);
}

// 100 born per frame and 100 expiring: 10,000 live between updates. After the
// arrays have reached their size, frames reallocate nothing.
TEST(ParticleSystem, TenThousandLiveParticlesReallocateNothingInSteadyState) {
  ParticleSystem s;
  s.burst_quantity = 100;
  s.duration_frames = 100;
  s.end_color_a = 0;
  s.end_scale = 0.0f;
  s.gravity_scale_y = 0.01f;
  s.OnStart();
  for (int i = 0; i < 150; ++i) Update(s);
  ASSERT_EQ(s.GetNumberOfParticles(), 10000);
  const int slots = s.num_slots;
  ClearImageQueues();
  const int64_t before = HeapAllocations();
  for (int i = 0; i < 100; ++i) {
    s.OnUpdate();
    ClearImageQueues();
  }
  EXPECT_EQ(HeapAllocations() - before, 0);
  EXPECT_EQ(s.num_slots, slots);
  EXPECT_EQ(s.GetNumberOfParticles(), 10000);
}

TEST(SlotQueue, FirstInFirstOutAcrossGrowthAndWrap) {
  SlotQueue queue;
  std::vector<int> out;
  for (int i = 0; i < 10; ++i) queue.PushBack(i);
  for (int i = 0; i < 5; ++i) out.push_back(queue.PopFront());
  for (int i = 10; i < 40; ++i) queue.PushBack(i);  // wraps, then grows
  while (!queue.Empty()) out.push_back(queue.PopFront());
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(i);
  EXPECT_EQ(out, expected);
}
