#include "scene/actor_registry.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

// Namespace of plain functions on the scene the actors belong to; a load asked
// for during a frame happens after it is presented.
void RegisterSceneApi(lua_State* L) {
  luab::Namespace(L, "Scene")
      .Function<&LoadSceneLater>("Load")
      .Function<&GetCurrentScene>("GetCurrent")
      .Function<&DontDestroyActor>("DontDestroy");
}
