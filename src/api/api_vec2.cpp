#include <glm/vec2.hpp>

#include "api/api.h"
#include "scripting/lua_binding.h"

// A value: each instance is Lua's own copy. Scripts get one from
// Input.GetMousePosition, Image.GetSize or Text.Measure; there is no constructor.
void RegisterVec2Class(lua_State* L) {
  luab::Class<glm::vec2>(L, "vec2", luab::Ownership::Value)
      .Property<&glm::vec2::x>("x")
      .Property<&glm::vec2::y>("y");
}
