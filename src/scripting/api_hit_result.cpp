#include "scripting/api.h"

// Not bound yet.
void RegisterHitResultClass(lua_State* L) {}
