#include "scripting/api.h"

// Not bound yet.
void RegisterPhysicsApi(lua_State* L) {}
