#include "scripting/api.h"

// Not bound yet.
void RegisterRigidbodyClass(lua_State* L) {}
