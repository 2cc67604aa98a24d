#include "scripting/api.h"

// Not bound yet.
void RegisterCollisionInfoClass(lua_State* L) {}
