#include "particles/particle_system.h"

#include <cmath>

#include <SDL2/SDL.h>

#include "render/draw_queues.h"
#include "render/image_cache.h"

namespace {
// The six fixed seeds: the same configuration gives the same particles on every run.
constexpr uint32_t kEmitAngleSeed = 298;
constexpr uint32_t kEmitRadiusSeed = 404;
constexpr uint32_t kRotationSeed = 440;
constexpr uint32_t kStartScaleSeed = 494;
constexpr uint32_t kStartSpeedSeed = 498;
constexpr uint32_t kRotationSpeedSeed = 305;

constexpr int kDefaultImageSize = 8;  // pixels
constexpr const char* kDefaultImageName = "__particle_system_default_image";

size_t particles_drawn = 0;  // since TakeParticlesDrawn last ran

// 8 x 8 opaque white square, for systems that name no image. A surface that
// cannot be made registers an image that draws nothing.
void RegisterDefaultImage(const std::string& name) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kDefaultImageSize, kDefaultImageSize,
                                                        32, SDL_PIXELFORMAT_RGBA8888);
  if (surface != nullptr) {
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
  }
  RegisterGeneratedImage(name, surface);
  SDL_FreeSurface(surface);
}

// Frame counters wrap instead of overflowing (after 2^31 frames).
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int WrappingSub(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

void BitArray::PushBack(bool value) {
  if ((size_ & 31) == 0) words_.push_back(0);
  const int index = size_++;
  if (value) Set(index);
}

void SlotQueue::Reserve(int capacity) {
  if (capacity <= 0 || static_cast<size_t>(capacity) <= ring_.size()) return;
  std::vector<int> larger(static_cast<size_t>(capacity));
  for (size_t i = 0; i < count_; ++i) larger[i] = ring_[(head_ + i) % ring_.size()];
  ring_.swap(larger);
  head_ = 0;
}

void SlotQueue::PushBack(int slot) {
  if (count_ == ring_.size()) Reserve(ring_.empty() ? 16 : static_cast<int>(ring_.size() * 2));
  ring_[(head_ + count_) % ring_.size()] = slot;
  ++count_;
}

int SlotQueue::PopFront() {
  const int slot = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  return slot;
}

void ParticleSystem::OnStart() {
  // 1. Counts below 1 would stop the schedule or kill particles at birth.
  if (frames_between_bursts <= 0) frames_between_bursts = 1;
  if (burst_quantity <= 0) burst_quantity = 1;
  if (duration_frames <= 0) duration_frames = 1;

  // 2. The first system that needs the default image makes it; registered, it
  // keeps the image pass from looking for a file of that name.
  if (image.empty()) {
    image = kDefaultImageName;
    if (!IsImageCached(image)) RegisterDefaultImage(image);
  }

  // 3. Ranges are read now; later changes to them do not reach the generators.
  emit_angle_generator = RandomEngine(emit_angle_min, emit_angle_max, kEmitAngleSeed);
  emit_radius_generator = RandomEngine(emit_radius_min, emit_radius_max, kEmitRadiusSeed);
  rotation_generator = RandomEngine(rotation_min, rotation_max, kRotationSeed);
  start_scale_generator = RandomEngine(start_scale_min, start_scale_max, kStartScaleSeed);
  start_speed_generator = RandomEngine(start_speed_min, start_speed_max, kStartSpeedSeed);
  rotation_speed_generator =
      RandomEngine(rotation_speed_min, rotation_speed_max, kRotationSpeedSeed);

  // 4. A restart drops every particle, so the slot arrays, bits and free queue
  // always agree with num_slots. local_frame keeps counting.
  ClearSlots();

  // 5. Room for kReservedParticles live particles: steady frames never allocate.
  ForEachParticleArray(*this, [](auto& values, auto) { values.reserve(kReservedParticles); });
  active.Reserve(kReservedParticles);
  free_slots.Reserve(kReservedParticles);
}

size_t ParticleSystem::StorageBytes() const {
  size_t bytes = active.Bytes() + free_slots.Bytes();
  ForEachParticleArray(*this, [&bytes](const auto& values, auto) {
    bytes += values.capacity() * sizeof(values[0]);
  });
  return bytes;
}

void ParticleSystem::ClearSlots() {
  num_particles = 0;
  num_slots = 0;
  ForEachParticleArray(*this, [](auto& values, auto) { values.clear(); });
  active.Clear();
  free_slots.Clear();
}

int ParticleSystem::AppendSlot() {
  ForEachParticleArray(*this, [](auto& values, auto new_slot) { values.push_back(new_slot); });
  active.PushBack(true);
  return num_slots++;
}

void ParticleSystem::EmitParticles(int count) {
  for (int n = 0; n < count; ++n) {
    // Each generator advances exactly once per particle, in this order.
    const float angle = emit_angle_generator.Sample() * kDegreesToRadians;  // radians
    const float radius = emit_radius_generator.Sample();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float speed = start_speed_generator.Sample();

    const int i = free_slots.Empty() ? AppendSlot() : free_slots.PopFront();

    particle_x[i] = c * radius + x;
    particle_y[i] = s * radius + y;
    particle_velocity_x[i] = speed * c;
    particle_velocity_y[i] = speed * s;
    active.Set(i);
    particle_rotation[i] = rotation_generator.Sample();
    particle_angular_velocity[i] = rotation_speed_generator.Sample();
    const float scale = start_scale_generator.Sample();
    particle_initial_scale[i] = scale;
    particle_scale[i] = scale;
    particle_r[i] = start_color_r;
    particle_g[i] = start_color_g;
    particle_b[i] = start_color_b;
    particle_a[i] = start_color_a;
    particle_start_frame[i] = local_frame;
    ++num_particles;
  }
}

void ParticleSystem::OnUpdate() {
  // 1. Scheduled burst. A period set to 0 after OnStart counts as 1; a negative
  // one as its absolute value (64-bit, so the most negative int is safe too).
  int64_t period = frames_between_bursts;
  if (period < 0) period = -period;
  if (period == 0) period = 1;
  if (emitting && static_cast<int64_t>(local_frame) % period == 0) {
    EmitParticles(burst_quantity);
  }

  // 2. Decided once per frame from the current properties, so a system that
  // uses no gravity, drag, turning, colour or scale change pays nothing for them.
  const bool lerp_r = end_color_r != kNoEndColor && end_color_r != start_color_r;
  const bool lerp_g = end_color_g != kNoEndColor && end_color_g != start_color_g;
  const bool lerp_b = end_color_b != kNoEndColor && end_color_b != start_color_b;
  const bool lerp_a = end_color_a != kNoEndColor && end_color_a != start_color_a;
  const bool lerp_scale =
      end_scale != kNoEndScale && end_scale != start_scale_min && end_scale != start_scale_max;
  const bool gravity_x = gravity_scale_x != 0.0f;
  const bool gravity_y = gravity_scale_y != 0.0f;
  const bool drag = drag_factor != 1.0f;
  const bool angular_drag = angular_drag_factor != 1.0f;
  const bool movement = start_speed_min != 0.0f || start_speed_max != 0.0f || gravity_x || gravity_y;
  const bool turning = rotation_speed_min != 0.0f || rotation_speed_max != 0.0f;
  const bool lerp_any = lerp_r || lerp_g || lerp_b || lerp_a || lerp_scale;

  const float start_r = start_color_r, start_g = start_color_g;
  const float start_b = start_color_b, start_a = start_color_a;
  const float end_r = static_cast<float>(Low8(end_color_r));
  const float end_g = static_cast<float>(Low8(end_color_g));
  const float end_b = static_cast<float>(Low8(end_color_b));
  const float end_a = static_cast<float>(Low8(end_color_a));

  // 3. Age, expire or advance every live slot.
  for (int i = 0; i < num_slots; ++i) {
    if (!active.Test(i)) continue;
    const int age = WrappingSub(local_frame, particle_start_frame[i]);
    if (age >= duration_frames) {
      active.Reset(i);
      free_slots.PushBack(i);
      --num_particles;
      continue;
    }
    if (gravity_x) particle_velocity_x[i] += gravity_scale_x;
    if (gravity_y) particle_velocity_y[i] += gravity_scale_y;
    if (drag) {
      particle_velocity_x[i] *= drag_factor;
      particle_velocity_y[i] *= drag_factor;
    }
    if (angular_drag) particle_angular_velocity[i] *= angular_drag_factor;
    if (movement) {
      particle_x[i] += particle_velocity_x[i];
      particle_y[i] += particle_velocity_y[i];
    }
    if (turning) particle_rotation[i] += particle_angular_velocity[i];
    if (lerp_any) {
      // age < duration_frames here, so duration_frames is at least 1.
      const float t = static_cast<float>(age) / static_cast<float>(duration_frames);
      const float m = 1.0f - t;
      if (lerp_r) particle_r[i] = TruncateToLow8(start_r * m + end_r * t);
      if (lerp_g) particle_g[i] = TruncateToLow8(start_g * m + end_g * t);
      if (lerp_b) particle_b[i] = TruncateToLow8(start_b * m + end_b * t);
      if (lerp_a) particle_a[i] = TruncateToLow8(start_a * m + end_a * t);
      if (lerp_scale) particle_scale[i] = m * particle_initial_scale[i] + t * end_scale;
    }
  }

  // 4. One scene image request per live particle, in slot order.
  particles_drawn += static_cast<size_t>(num_particles);
  for (int i = 0; i < num_slots; ++i) {
    if (!active.Test(i)) continue;
    ImageDrawRequest& request = QueueSceneImage();
    request.image_name = image;
    request.x = particle_x[i];
    request.y = particle_y[i];
    request.rotation_degrees = TruncateToInt32(particle_rotation[i]);
    request.scale_x = particle_scale[i];
    request.scale_y = particle_scale[i];
    request.pivot_x = 0.5f;
    request.pivot_y = 0.5f;
    request.r = particle_r[i];
    request.g = particle_g[i];
    request.b = particle_b[i];
    request.a = particle_a[i];
    request.sorting_order = sorting_order;
  }

  // 5. Ages are measured against this counter.
  local_frame = WrappingAdd(local_frame, 1);
}

size_t TakeParticlesDrawn() {
  const size_t drawn = particles_drawn;
  particles_drawn = 0;
  return drawn;
}
