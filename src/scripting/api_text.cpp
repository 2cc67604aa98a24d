#include "scripting/api.h"

// Not bound yet.
void RegisterTextApi(lua_State* L) {}
