#pragma once
#include <box2d/b2_math.h>

// Vector2 operations as scripts see them: all in single precision.

// sqrt(x^2 + y^2).
float Vector2Length(const b2Vec2& v);
// Scales v to unit length by multiplying with the reciprocal; returns the length
// it had. A vector shorter than 2^-23 is left unchanged and 0 is returned.
float Vector2Normalize(b2Vec2& v);
// The normalised copy of v (v itself when it is too short).
b2Vec2 Vector2Normalized(b2Vec2 v);
b2Vec2 Vector2Add(const b2Vec2& a, const b2Vec2& b);
b2Vec2 Vector2Sub(const b2Vec2& a, const b2Vec2& b);
b2Vec2 Vector2Mul(const b2Vec2& v, float s);
float Vector2Dot(const b2Vec2& a, const b2Vec2& b);
// Length of a - b.
float Vector2Distance(const b2Vec2& a, const b2Vec2& b);
