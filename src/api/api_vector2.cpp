#include <box2d/b2_math.h>

#include "physics/vector2.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

// The vector of world positions, velocities and forces. Value type: every
// Vector2 userdata holds its own copy, owned by Lua.
void RegisterVector2Class(lua_State* L) {
  luab::Class<b2Vec2>(L, "Vector2", luab::Ownership::Value)
      .Constructor<float, float>()
      .Property<&b2Vec2::x>("x")
      .Property<&b2Vec2::y>("y")
      // The vector type's own operations act on the userdata's copy in place; they
      // follow the same single-precision rules as Vector2Normalize and Vector2Length.
      .Method<&b2Vec2::Normalize>("Normalize")
      .Method<&b2Vec2::Length>("Length")
      .Metamethod<&Vector2Add>("__add")
      .Metamethod<&Vector2Sub>("__sub")
      // Only vector * number: with the number on the left the first operand fails to convert.
      .Metamethod<&Vector2Mul>("__mul")
      .StaticFunction<&Vector2Dot>("Dot")
      .StaticFunction<&Vector2Distance>("Distance");
}
