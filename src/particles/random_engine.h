#pragma once
#include <cstdint>
#include <random>

// One randomised particle quantity: a 32-bit Mersenne Twister and a float range.
// Every Sample consumes exactly one generator output, so the k-th sample after
// seeding is the same whatever else the particle system does.
class RandomEngine {
 public:
  // The generator's standard default seed (5489) and the range [0, 1).
  RandomEngine() = default;
  RandomEngine(float min, float max, uint32_t seed) : min(min), max(max), generator(seed) {}

  // (max - min) * t + min in single precision, t = (u >> 8) * 2^-24 in [0, 1).
  float Sample();

  float min = 0.0f;
  float max = 1.0f;

 private:
  std::mt19937 generator;
};
