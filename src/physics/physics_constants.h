#pragma once
#include <cstdint>

#include "base/numbers.h"

// Every number the physics subsystem shares with scripts or with itself lives here once.

// The angle factors and kNoValue (no contact geometry) are shared with the
// other layers in base/numbers.h.
inline constexpr float kHalfPi = 1.5707964f;              // bits 0x3FC90FDB

// Below this length a vector is left as it is instead of being normalised.
inline constexpr float kNormalizeEpsilon = 1.1920929e-07f;  // 2^-23

// World: gravity in units per second squared, positive y pointing down on screen.
inline constexpr float kGravityX = 0.0f;
inline constexpr float kGravityY = 9.8f;
// One fixed step per frame, whatever the real time spent.
inline constexpr float kTimeStep = 1.0f / 60.0f;  // seconds, bits 0x3C888889
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;

// Collision filtering: colliders meet colliders, triggers meet triggers, the
// placeholder meets nothing.
inline constexpr uint16_t kColliderCategory = 0x0004;
inline constexpr uint16_t kColliderMask = 0xFFFD;
inline constexpr uint16_t kTriggerCategory = 0x0002;
inline constexpr uint16_t kTriggerMask = 0xFFFB;
inline constexpr uint16_t kPlaceholderCategory = 0x0000;
inline constexpr uint16_t kPlaceholderMask = 0xFFFF;
inline constexpr float kPlaceholderFriction = 0.2f;
inline constexpr float kRestitutionThreshold = 1.0f;  // units per second
