#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/component_identity.h"
#include "base/numbers.h"
#include "particles/random_engine.h"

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

// Every setting of a ParticleSystem that scripts and a JSON entry may set, one
// a line: PROPERTY(C++ type, name, default). ParticleSystemDefinition and the
// class's Lua properties (api/api_particle_system.cpp) are both made from this
// list, so a new setting is one line here (and its entry in docs/api).
#define PARTICLE_SYSTEM_PROPERTIES(PROPERTY)                                         \
  PROPERTY(float, x, 0.0f) /* emitter position, world units */                       \
  PROPERTY(float, y, 0.0f)                                                           \
  PROPERTY(int, frames_between_bursts, 1)                                            \
  PROPERTY(int, burst_quantity, 1)                                                   \
  PROPERTY(int, duration_frames, 300)                                                \
  PROPERTY(std::string, image, "") /* empty: the generated 8 x 8 white square */     \
  PROPERTY(float, gravity_scale_x, 0.0f) /* added to the velocity every frame */     \
  PROPERTY(float, gravity_scale_y, 0.0f)                                             \
  PROPERTY(float, start_speed_min, 0.0f) /* world units per frame */                 \
  PROPERTY(float, start_speed_max, 0.0f)                                             \
  PROPERTY(float, rotation_speed_min, 0.0f) /* degrees per frame */                  \
  PROPERTY(float, rotation_speed_max, 0.0f)                                          \
  PROPERTY(float, start_scale_min, 1.0f)                                             \
  PROPERTY(float, start_scale_max, 1.0f)                                             \
  PROPERTY(float, end_scale, kNoEndScale)                                            \
  PROPERTY(float, drag_factor, 1.0f) /* velocity multiplier per frame */             \
  PROPERTY(float, angular_drag_factor, 1.0f)                                         \
  PROPERTY(int, sorting_order, 9999)                                                 \
  PROPERTY(float, rotation_min, 0.0f) /* degrees */                                  \
  PROPERTY(float, rotation_max, 0.0f)                                                \
  PROPERTY(uint8_t, start_color_r, 255)                                              \
  PROPERTY(uint8_t, start_color_g, 255)                                              \
  PROPERTY(uint8_t, start_color_b, 255)                                              \
  PROPERTY(uint8_t, start_color_a, 255)                                              \
  PROPERTY(int, end_color_r, kNoEndColor) /* only the low 8 bits are the target */   \
  PROPERTY(int, end_color_g, kNoEndColor)                                            \
  PROPERTY(int, end_color_b, kNoEndColor)                                            \
  PROPERTY(int, end_color_a, kNoEndColor)                                            \
  PROPERTY(float, emit_radius_min, 0.0f) /* world units from the emitter */          \
  PROPERTY(float, emit_radius_max, 0.5f)                                             \
  PROPERTY(float, emit_angle_min, 0.0f) /* degrees */                                \
  PROPERTY(float, emit_angle_max, 360.0f)

// What a template or a JSON entry sets; copied as a whole with the system.
struct ParticleSystemDefinition : ComponentIdentity {
  static constexpr const char* kTypeName = "ParticleSystem";
  ParticleSystemDefinition() : ComponentIdentity(kTypeName) {}

  PARTICLE_SYSTEM_PROPERTIES(DECLARE_COMPONENT_PROPERTY)
};

// The per-particle storage, one array a line: ARRAY(element type, name, value of
// a new slot). Every array has num_slots elements; reserving, clearing,
// appending and measuring visit this list, so none of them can miss an array.
#define PARTICLE_ARRAYS(ARRAY)                                         \
  ARRAY(float, particle_x, 0.0f) /* world units */                     \
  ARRAY(float, particle_y, 0.0f)                                       \
  ARRAY(float, particle_rotation, 0.0f) /* degrees */                  \
  ARRAY(float, particle_velocity_x, 0.0f)                              \
  ARRAY(float, particle_velocity_y, 0.0f)                              \
  ARRAY(float, particle_initial_scale, 1.0f)                           \
  ARRAY(float, particle_scale, 1.0f)                                   \
  ARRAY(float, particle_angular_velocity, 0.0f) /* degrees per frame */ \
  ARRAY(int, particle_start_frame, 0)                                  \
  ARRAY(uint8_t, particle_r, 255)                                      \
  ARRAY(uint8_t, particle_g, 255)                                      \
  ARRAY(uint8_t, particle_b, 255)                                      \
  ARRAY(uint8_t, particle_a, 255)

// Native component that emits, moves and draws small images. Everything is
// counted in frames: speeds are world units per frame, angles are degrees,
// lifetimes are OnUpdate calls. Copyable field for field: a copy carries the
// particles and the generators' state on.
// A component's system belongs to Lua's userdata: it is freed once its actor has
// let go of it and no script holds it.
class ParticleSystem : public ParticleSystemDefinition {
 public:
  int local_frame = 0;  // OnUpdate calls so far
  bool emitting = true;

  int num_particles = 0;  // live particles
  int num_slots = 0;      // slots ever allocated since OnStart; every per-slot array has this size

#define DECLARE_PARTICLE_ARRAY(type, name, value) std::vector<type> name;
  PARTICLE_ARRAYS(DECLARE_PARTICLE_ARRAY)
#undef DECLARE_PARTICLE_ARRAY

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

  // Calls visit(array, value of a new slot) for every per-particle array.
  template <class System, class Visit>
  static void ForEachParticleArray(System& system, Visit&& visit) {
#define VISIT_PARTICLE_ARRAY(type, name, value) visit(system.name, type(value));
    PARTICLE_ARRAYS(VISIT_PARTICLE_ARRAY)
#undef VISIT_PARTICLE_ARRAY
  }
};

// Particles drawn (queued) by every system since the last call; the debug
// overlay's count.
size_t TakeParticlesDrawn();
