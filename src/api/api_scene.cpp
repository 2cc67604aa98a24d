#include "scene/actor_registry.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
void Scene_Load(const std::string& name) { LoadSceneLater(name); }
std::string Scene_GetCurrent() { return GetCurrentScene(); }
void Scene_DontDestroy(Actor* actor) { DontDestroyActor(actor); }
}  // namespace

void RegisterSceneApi(lua_State* L) {
  luab::Namespace(L, "Scene")
      .Function<&Scene_Load>("Load")
      .Function<&Scene_GetCurrent>("GetCurrent")
      .Function<&Scene_DontDestroy>("DontDestroy");
}
