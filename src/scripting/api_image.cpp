#include "scripting/api.h"

// Not bound yet.
void RegisterImageApi(lua_State* L) {}
