#include <cstdint>
#include <map>
#include <string>

#include "physics/collision_info.h"
#include "physics/collision_layers.h"
#include "physics/gravity.h"
#include "physics/raycast.h"
#include "api/api.h"
#include "api/push_sequence.h"
#include "scripting/lua_binding.h"

namespace {
struct RayArguments {
  b2Vec2 origin;
  b2Vec2 direction;
  float distance;
  uint16_t layers;
};

// stack: origin, direction, distance, [layers]. Without layers (or nil) the ray
// hits every layer.
RayArguments ReadRayArguments(lua_State* L) {
  uint16_t layers = kAllLayers;
  if (!lua_isnoneornil(L, 4)) {
    std::string storage;
    layers = QueryLayerMask(luab::StringArgument(L, 4, storage));
  }
  return RayArguments{luab::Stack<b2Vec2>::Get(L, 1), luab::Stack<b2Vec2>::Get(L, 2),
                      luab::Stack<float>::Get(L, 3), layers};
}

// stack: origin, direction, distance, [layers]. The nearest hit, or nil.
int Physics_Raycast(lua_State* L) {
  const RayArguments ray = ReadRayArguments(L);
  const std::map<float, HitResult>& hits =
      CastRay(ray.origin, ray.direction, ray.distance, ray.layers);
  if (hits.empty()) {
    lua_pushnil(L);  // stack: ..., nil
  } else {
    luab::Stack<HitResult>::Push(L, hits.begin()->second);  // stack: ..., hit
  }
  return 1;
}

// stack: origin, direction, distance, [layers]. A new table of every hit,
// nearest first, at keys 1, 2, 3, ...
int Physics_RaycastAll(lua_State* L) {
  const RayArguments ray = ReadRayArguments(L);
  const std::map<float, HitResult>& hits =
      CastRay(ray.origin, ray.direction, ray.distance, ray.layers);
  return PushSequence(L, hits,
                      [L](const auto& entry) { luab::Stack<HitResult>::Push(L, entry.second); });
}
}  // namespace

// Namespace of plain functions on the one physics world; hits cross as
// HitResult copies owned by Lua.
void RegisterPhysicsApi(lua_State* L) {
  luab::Namespace(L, "Physics")
      .Function<&Physics_Raycast>("Raycast")
      .Function<&Physics_RaycastAll>("RaycastAll")
      .Function<&Physics::GetGravity>("GetGravity")
      .Function<&Physics::SetGravity>("SetGravity");
}
