// Temporary: replaced by the real actor, registry, template and scripting code.
#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scene/templates.h"
#include "scripting/api.h"
#include "scripting/scripting.h"
#include "scripting/lua_binding.h"

// Shared pointers keep each actor alive while it sits in any of these lists or in the id map.
std::vector<std::shared_ptr<Actor>> actors;
std::vector<std::shared_ptr<Actor>> actors_to_add;
std::vector<std::shared_ptr<Actor>> actors_to_destroy;
std::unordered_map<int, std::shared_ptr<Actor>> actors_by_id;
std::string pending_scene_name;
std::string current_scene_name;
std::unordered_map<std::string, Actor> templates;
lua_State* lua_state = nullptr;
int next_actor_id = 0;
int next_runtime_component_id = 0;

Actor::~Actor() {}
void MergeNewActors() {}
void RunActorPasses() {}
void RemoveDestroyedActors() {}
void LoadScene(const std::string& name) {}
void LoadPendingScene() {}
void ReleaseActorRegistry() {}
void LoadTemplates() {}
// Creates the Lua state and keeps it in lua_state, opens the standard libraries, then registers
// the engine's scripting API into that state.
void InitializeScripting() {
  lua_state = luaL_newstate();
  luaL_openlibs(lua_state);
  RegisterScriptingApi(lua_state);
}
void RegisterDebugApi(lua_State* L) {}
void RegisterApplicationApi(lua_State* L) {}
void RegisterActorClass(lua_State* L) {}
void RegisterActorNamespace(lua_State* L) {}
void RegisterSceneApi(lua_State* L) {}
// Any actor, live or not, reaches Lua as nil, and Get below answers null for every value, a real
// actor userdata included.
void luab::Stack<Actor*>::Push(lua_State* L, Actor* value) { lua_pushnil(L); }
Actor* luab::Stack<Actor*>::Get(lua_State* L, int index) { return nullptr; }
