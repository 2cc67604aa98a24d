#include "scripting/api.h"

// Not bound yet.
void RegisterVector2Class(lua_State* L) {}
