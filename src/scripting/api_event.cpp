#include "scripting/api.h"

// Not bound yet.
void RegisterEventApi(lua_State* L) {}
