#include "render/text_draw.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

// Namespace of one function. A missing font ends the process inside the call.
void RegisterTextApi(lua_State* L) { luab::Namespace(L, "Text").Function<&Text::Draw>("Draw"); }
