/*
 * Two-dimensional vector arithmetic on b2Vec2 in single precision, with distance and normalisation
 * both built on Vector2Length.
 */
#include "physics/vector2.h"

#include <cmath>

#include "physics/physics_constants.h"

float Vector2Length(const b2Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Vector2Normalize(b2Vec2& v) {
  const float length = Vector2Length(v);
  // A vector this short keeps its components unchanged, so callers can tell from the 0 returned
  // that it has no direction.
  if (length < kNormalizeEpsilon) return 0.0f;
  // The reciprocal, not a division per component: the roundings scripts see.
  const float inverse = 1.0f / length;
  v.x *= inverse;
  v.y *= inverse;
  return length;
}

// v is taken by value, so the caller's vector is never scaled.
b2Vec2 Vector2Normalized(b2Vec2 v) {
  Vector2Normalize(v);
  return v;
}

b2Vec2 Vector2Add(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(a.x + b.x, a.y + b.y); }

b2Vec2 Vector2Sub(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(a.x - b.x, a.y - b.y); }

b2Vec2 Vector2Mul(const b2Vec2& v, float s) { return b2Vec2(s * v.x, s * v.y); }

float Vector2Dot(const b2Vec2& a, const b2Vec2& b) { return a.x * b.x + a.y * b.y; }

float Vector2Distance(const b2Vec2& a, const b2Vec2& b) { return Vector2Length(Vector2Sub(a, b)); }
