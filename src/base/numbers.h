#pragma once
// Number helpers every layer shares: conversions that stay defined for any
// number a script or a file can give, the angle factors and the "no value" mark.
#include <cmath>
#include <cstdint>
#include <limits>

// Angles cross the script boundary in degrees; the physics library and the
// emitters work in radians. Both factors are single-precision on purpose:
// scripts see exactly these roundings.
inline constexpr float kDegreesToRadians = 0.017453292f;  // bits 0x3C8EFA35
inline constexpr float kRadiansToDegrees = 57.295776f;    // bits 0x42652EE0

// Pixels per world unit at zoom 1: how scene images, maps and bodies line up.
inline constexpr float kPixelsPerUnit = 100.0f;

// Stands for "not given" in a configuration and for "no geometry" in a contact record.
inline constexpr float kNoValue = -999.0f;

// Truncates toward zero, like a C cast, but defined for every float: values
// beyond the int32 range saturate and NaN gives 0.
inline int32_t TruncateToInt32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Keeps the low 8 bits, as 8-bit colour channels store them (256 gives 0, -1 gives 255).
inline uint8_t Low8(int32_t value) {
  return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

// Truncates, then keeps the low 8 bits.
inline uint8_t TruncateToLow8(float value) { return Low8(TruncateToInt32(value)); }
