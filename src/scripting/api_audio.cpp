#include "scripting/api.h"

// Not bound yet.
void RegisterAudioApi(lua_State* L) {}
