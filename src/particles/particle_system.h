#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "particles/random_engine.h"

#include "base/actor_id.h"

// Particles alive at once that OnStart makes room for; beyond it the arrays grow.
inline constexpr int kReservedParticles = 10000;
// "No end value" in end_scale and in the four end colours.
inline constexpr float kNoEndScale = kNoValue;
inline constexpr int kNoEndColor = static_cast<int>(kNoValue);

// Growable array of bits packed in 32-bit words: which particle slots are live.
class BitArray {
 public:
  void Reserve(int bits) { words_.reserve((static_cast<size_t>(bits) + 31) / 32); }
  void Clear() {
    words_.clear();
    size_ = 0;
  }
  void PushBack(bool value);
  int Size() const { return size_; }
  bool Test(int index) const { return (words_[index >> 5] >> (index & 31)) & 1u; }
  void Set(int index) { words_[index >> 5] |= 1u << (index & 31); }
  void Reset(int index) { words_[index >> 5] &= ~(1u << (index & 31)); }
  size_t WordCapacity() const { return words_.capacity(); }
  size_t Bytes() const { return words_.capacity() * sizeof(uint32_t); }

 private:
  std::vector<uint32_t> words_;
  int size_ = 0;
};

// First-in first-out queue of slot indices on a ring buffer: pushing and popping
// in steady state never allocates once room is reserved.
class SlotQueue {
 public:
  void Reserve(int capacity);
  void Clear() {
    head_ = 0;
    count_ = 0;
  }
  bool Empty() const { return count_ == 0; }
  int Size() const { return static_cast<int>(count_); }
  void PushBack(int slot);
  int PopFront();  // the queue must not be empty
  size_t Bytes() const { return ring_.capacity() * sizeof(int); }

 private:
  std::vector<int> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
};

// Native component that emits, moves and draws small images. Everything is
// counted in frames: speeds are world units per frame, angles are degrees,
// lifetimes are OnUpdate calls. Copyable field for field (templates copy it).
// A component's system belongs to Lua's userdata: it is freed once its actor has
// let go of it and no script holds it.
class ParticleSystem {
 public:
  std::string type = "ParticleSystem";
  std::string key = "???";
  ActorId actor;  // the actor it belongs to, if any
  bool enabled = true;

  float x = 0.0f;  // emitter position, world units
  float y = 0.0f;

  int local_frame = 0;  // OnUpdate calls so far
  bool emitting = true;

  int frames_between_bursts = 1;
  int burst_quantity = 1;
  int duration_frames = 300;
  std::string image;  // empty: the generated 8 x 8 white square

  float gravity_scale_x = 0.0f;  // added to the velocity every frame
  float gravity_scale_y = 0.0f;
  float start_speed_min = 0.0f;  // world units per frame
  float start_speed_max = 0.0f;
  float rotation_speed_min = 0.0f;  // degrees per frame
  float rotation_speed_max = 0.0f;
  float start_scale_min = 1.0f;
  float start_scale_max = 1.0f;
  float end_scale = kNoEndScale;
  float drag_factor = 1.0f;  // velocity multiplier per frame
  float angular_drag_factor = 1.0f;
  int sorting_order = 9999;
  float rotation_min = 0.0f;  // degrees
  float rotation_max = 0.0f;

  uint8_t start_color_r = 255;
  uint8_t start_color_g = 255;
  uint8_t start_color_b = 255;
  uint8_t start_color_a = 255;
  int end_color_r = kNoEndColor;  // only the low 8 bits are the target
  int end_color_g = kNoEndColor;
  int end_color_b = kNoEndColor;
  int end_color_a = kNoEndColor;

  float emit_radius_min = 0.0f;  // world units from the emitter
  float emit_radius_max = 0.5f;
  float emit_angle_min = 0.0f;  // degrees
  float emit_angle_max = 360.0f;

  int num_particles = 0;  // live particles
  int num_slots = 0;      // slots ever allocated since OnStart; every per-slot array has this size

  std::vector<uint8_t> particle_r;
  std::vector<uint8_t> particle_g;
  std::vector<uint8_t> particle_b;
  std::vector<uint8_t> particle_a;

  // Ranges and seeds are fixed at OnStart; one generator per quantity keeps each
  // quantity's sequence independent of the others' settings.
  RandomEngine emit_angle_generator;
  RandomEngine emit_radius_generator;
  RandomEngine start_speed_generator;
  RandomEngine start_scale_generator;
  RandomEngine rotation_generator;
  RandomEngine rotation_speed_generator;

  BitArray active;
  SlotQueue free_slots;  // expired slots, reused oldest-freed first

  std::vector<float> particle_x;  // world units
  std::vector<float> particle_y;
  std::vector<float> particle_rotation;  // degrees
  std::vector<float> particle_velocity_x;
  std::vector<float> particle_velocity_y;
  std::vector<float> particle_initial_scale;
  std::vector<float> particle_scale;
  std::vector<float> particle_angular_velocity;  // degrees per frame
  std::vector<int> particle_start_frame;

  std::string default_image_name = "__particle_system_default_image";

  // Clamps the counts, picks the image, seeds the generators and reserves room.
  // A second call starts over with no particles.
  void OnStart();
  // One frame: scheduled burst, particle update, one scene draw per live particle.
  void OnUpdate();
  void OnDestroy() {}

  void Play() { emitting = true; }
  // Stops scheduled bursts only; live particles run out normally.
  void Stop() { emitting = false; }
  // Emits burst_quantity particles now, whatever the schedule says.
  void Burst() { EmitParticles(burst_quantity); }
  int GetNumberOfParticles() const { return num_particles; }

  // Bytes of particle storage held (reserved room included).
  size_t StorageBytes() const;

  void EmitParticles(int count);

 private:
  int AppendSlot();
  void ClearSlots();
};
