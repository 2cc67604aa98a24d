#pragma once

struct lua_State;

// Registers every namespace and class, in the fixed order scripts rely on.
void RegisterScriptingApi(lua_State* L);

// One per namespace or class, each in its own api_*.cpp.
void RegisterDebugApi(lua_State* L);
void RegisterApplicationApi(lua_State* L);
void RegisterInputApi(lua_State* L);
void RegisterActorClass(lua_State* L);
void RegisterVec2Class(lua_State* L);
void RegisterActorNamespace(lua_State* L);
void RegisterTextApi(lua_State* L);
void RegisterAudioApi(lua_State* L);
void RegisterImageApi(lua_State* L);
void RegisterCameraApi(lua_State* L);
void RegisterSceneApi(lua_State* L);
void RegisterVector2Class(lua_State* L);
void RegisterCollisionInfoClass(lua_State* L);
void RegisterHitResultClass(lua_State* L);
void RegisterRigidbodyClass(lua_State* L);
void RegisterParticleSystemClass(lua_State* L);
void RegisterPhysicsApi(lua_State* L);
void RegisterEventApi(lua_State* L);
void RegisterStorageApi(lua_State* L);
void RegisterMapClass(lua_State* L);
void RegisterMapNamespace(lua_State* L);
