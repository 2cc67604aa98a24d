#include "scripting/api.h"

// Not bound yet.
void RegisterVec2Class(lua_State* L) {}
