#include "scripting/api.h"

// Not bound yet.
void RegisterInputApi(lua_State* L) {}
