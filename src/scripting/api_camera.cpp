#include "scripting/api.h"

// Not bound yet.
void RegisterCameraApi(lua_State* L) {}
