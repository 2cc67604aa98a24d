#include <box2d/b2_math.h>

#include "physics/vector2.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
b2Vec2 Vector2_Add(b2Vec2 a, b2Vec2 b) { return Vector2Add(a, b); }
b2Vec2 Vector2_Sub(b2Vec2 a, b2Vec2 b) { return Vector2Sub(a, b); }
// Only vector * number: with the number on the left the first operand fails to convert.
b2Vec2 Vector2_Mul(b2Vec2 v, float s) { return Vector2Mul(v, s); }
float Vector2_Dot(b2Vec2 a, b2Vec2 b) { return Vector2Dot(a, b); }
float Vector2_Distance(b2Vec2 a, b2Vec2 b) { return Vector2Distance(a, b); }
}  // namespace

// Value type: every Vector2 userdata holds its own copy, owned by Lua.
void RegisterVector2Class(lua_State* L) {
  luab::Class<b2Vec2>(L, "Vector2", luab::Ownership::Value)
      .Constructor<float, float>()
      .Property<&b2Vec2::x>("x")
      .Property<&b2Vec2::y>("y")
      // The vector type's own operations act on the userdata's copy in place; they
      // follow the same single-precision rules as Vector2Normalize and Vector2Length.
      .Method<&b2Vec2::Normalize>("Normalize")
      .Method<&b2Vec2::Length>("Length")
      .Metamethod<&Vector2_Add>("__add")
      .Metamethod<&Vector2_Sub>("__sub")
      .Metamethod<&Vector2_Mul>("__mul")
      .StaticFunction<&Vector2_Dot>("Dot")
      .StaticFunction<&Vector2_Distance>("Distance");
}
