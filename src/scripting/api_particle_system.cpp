#include "scripting/api.h"

// Not bound yet.
void RegisterParticleSystemClass(lua_State* L) {}
