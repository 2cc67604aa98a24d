#include "particles/random_engine.h"

namespace {
// 2^-24: the 24 high bits of an output become a float in [0, 1) without rounding.
constexpr float kTwoToMinus24 = 0x1p-24f;
}  // namespace

float RandomEngine::Sample() {
  const uint32_t u = static_cast<uint32_t>(generator());
  const float t = static_cast<float>(u >> 8) * kTwoToMinus24;
  // A library uniform distribution maps outputs differently; particles depend on this one.
  return (max - min) * t + min;
}
