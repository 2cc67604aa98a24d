/*
 * Installs the whole scripting API on one Lua state: exceptions are enabled in the binding layer
 * first, then each namespace and class registrar runs once, in this fixed order.
 */
#include "api/api.h"

#include "scripting/lua_binding.h"

void RegisterScriptingApi(lua_State* L) {
  luab::EnableExceptions(L);
  RegisterDebugApi(L);
  RegisterApplicationApi(L);
  RegisterInputApi(L);
  RegisterActorClass(L);
  RegisterVec2Class(L);
  // This namespace and the class registered two calls earlier both use the name "Actor", and the
  // class always comes first.
  RegisterActorNamespace(L);
  RegisterTextApi(L);
  RegisterAudioApi(L);
  RegisterImageApi(L);
  RegisterCameraApi(L);
  RegisterSceneApi(L);
  RegisterVector2Class(L);
  RegisterCollisionInfoClass(L);
  RegisterHitResultClass(L);
  RegisterRigidbodyClass(L);
  RegisterParticleSystemClass(L);
  RegisterPhysicsApi(L);
  RegisterEventApi(L);
  RegisterStorageApi(L);
  RegisterMapClass(L);
  RegisterMapNamespace(L);
}
