/*
 * Turns a tile map's object layers into actors and a collider layer into one static body actor.
 * SpawnMapObjects builds each classed object's actor from the template of that name, writes the
 * object's "key.field" properties into the named components through the Lua state, then registers
 * it so it joins the scene at the next merge. BuildMapColliders gives a new actor a Rigidbody
 * whose shapes are the layer's colliders in world units. Missing templates and components warn
 * once per class, or class and key; a bad collider layer or a field that rejects its value ends
 * the process.
 */
#include "scene/map_actors.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/numbers.h"
#include "base/process_exit.h"
#include "physics/rigidbody.h"
#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scene/templates.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"
#include "scripting/lua_binding.h"
#include "scripting/scripting.h"
#include "tilemap/map_colliders.h"

namespace {
// Class names and "class.key" pairs already warned about: a map spawned every
// time its scene loads warns once.
struct MapSpawnWarnings {
  std::set<std::string> classes;
  std::set<std::string> keys;
};
MapSpawnWarnings warned;

void WarnNoTemplate(const TileMap& map, const MapObject& object) {
  // insert reports false for a class already seen, so later objects and reloads of the same class
  // stay silent.
  if (!warned.classes.insert(object.class_name).second) return;
  std::cerr << "warning: map " << map.path << ": object " << object.id << ": "
            << MissingNameNote("template", object.class_name, ResourceNames(GameFolder::kActorTemplates))
            << " (objects of class " << object.class_name << " are skipped)" << std::endl;
}

void WarnNoComponent(const TileMap& map, const MapObject& object, const Actor& actor, const std::string& key,
                     const std::string& property) {
  if (!warned.keys.insert(object.class_name + "." + key).second) return;
  std::vector<std::string> keys;
  // The template's own keys are offered as close names.
  for (const auto& [existing, component] : actor.components) keys.push_back(existing);
  std::cerr << "warning: map " << map.path << ": object " << object.id << ": "
            << MissingNameNote("component of template " + object.class_name, key, keys) << " (property "
            << property << " is skipped)" << std::endl;
}

// Sets the object's "key.field" properties on its actor's components.
void ApplyObjectProperties(const TileMap& map, const MapObject& object, Actor& actor) {
  lua_State* L = LuaState();
  for (const MapProperty& property : object.properties) {
    // Split at the first dot: "body.x" gives key "body" and field "x", "a.b.c" gives key "a" and
    // field "b.c"; names without a dot and class-typed properties are skipped.
    const size_t dot = property.name.find('.');
    if (dot == std::string::npos || property.kind == PropertyKind::Class) continue;
    const std::string key = property.name.substr(0, dot);
    const std::string field = property.name.substr(dot + 1);
    const ComponentRef component = actor.GetComponentByKey(key);
    if (component == nullptr) {
      WarnNoComponent(map, object, actor, key, property.name);
      continue;
    }
    const std::string where = "map " + map.path + ", object " + std::to_string(object.id) + ", component \"" + key + "\"";
    WarnIfNoField(ReadComponentString(component, "type"), field, where);
    PushMapProperty(L, property);  // stack: value
    try {
      component->SetRef(field.c_str(), luab::LuaRef::PopFromStack(L));
    } catch (const luab::LuaException& error) {
      // A Lua error while setting the field is fatal and names the map, object and component.
      ExitWithMessage("error: " + where + " cannot take " + field + ": " + error.what() + "\n");
    }
  }
}

BodyShape WorldShape(const ColliderShape& shape) {
  BodyShape body;
  body.circle = shape.circle;
  // Pixels to world units: a center 64 pixels right becomes 64 / kPixelsPerUnit units.
  body.center.Set(shape.center_x / kPixelsPerUnit, shape.center_y / kPixelsPerUnit);
  body.radius = shape.radius / kPixelsPerUnit;
  body.point_count = shape.point_count;
  for (int i = 0; i < shape.point_count; ++i) {
    body.points[i].Set(shape.points[i].x / kPixelsPerUnit, shape.points[i].y / kPixelsPerUnit);
  }
  return body;
}
}  // namespace

void PushMapProperty(lua_State* L, const MapProperty& property) {
  switch (property.kind) {
    case PropertyKind::Int:
    case PropertyKind::Object: {
      // Read as 64-bit integers; the double holding one may round up to 2^63.
      constexpr double kBeyondInteger = 9223372036854775808.0;
      const double n = property.number;
      // Converting a double at or beyond 2^63 to an integer is undefined, so such values clamp;
      // 9223372036854775807 read into a double becomes 9223372036854775808.0 and pushes
      // LUA_MAXINTEGER.
      lua_pushinteger(L, n >= kBeyondInteger ? LUA_MAXINTEGER : static_cast<lua_Integer>(n));
      return;
    }
    case PropertyKind::Float:
      lua_pushnumber(L, property.number);
      return;
    case PropertyKind::Bool:
      // Any nonzero number is true.
      lua_pushboolean(L, property.number != 0);
      return;
    default:
      // Pushed with its length, so bytes after a zero byte are kept.
      lua_pushlstring(L, property.text.data(), property.text.size());
      return;
  }
}

std::vector<SpawnedObject> SpawnMapObjects(const TileMap& map, const MapLayer& layer) {
  std::vector<SpawnedObject> spawned;
  for (const MapObject& object : layer.objects) {
    if (object.class_name.empty()) continue;
    if (!HasTemplate(object.class_name)) {
      WarnNoTemplate(map, object);
      continue;
    }
    std::shared_ptr<Actor> actor = InstantiateTemplate(object.class_name);
    // Written before the actor is registered, so before any pass reaches it, and its components
    // see these values when they start.
    ApplyObjectProperties(map, object, *actor);
    RegisterActor(actor);
    // The object pointer points into layer.objects and lasts as long as the layer.
    spawned.push_back({actor.get(), &object});
  }
  return spawned;
}

Actor* BuildMapColliders(const TileMap& map, const MapLayer& layer, float x, float y) {
  std::vector<ColliderShape> shapes;
  const std::string problem = LayerColliders(map, layer, shapes);
  // Any non-empty problem text is fatal.
  if (!problem.empty()) ExitWithMessage("error: map " + map.path + ": " + problem + "\n");
  auto actor = std::make_shared<Actor>();
  actor->name = layer.name;
  const ComponentRef component = MakeComponent(ActorId{actor->id}, RigidbodyDefinition::kTypeName, nullptr);
  AttachComponent(*actor, "body", component);
  lua_State* L = LuaState();
  // Pushing the component lets TestLiveInstance reach its Rigidbody; the pop leaves the stack as
  // it was.
  component->Push();  // stack: body
  Rigidbody* body = luab::TestLiveInstance<Rigidbody>(L, -1);
  lua_pop(L, 1);  // stack: (empty)
  // Set before the component starts, which happens at the start pass after this actor is merged.
  body->body_type = "static";
  body->has_trigger = false;
  body->has_collider = !shapes.empty();  // an empty layer must not get the default box
  body->x = x;
  body->y = y;
  body->shapes.reserve(shapes.size());
  for (const ColliderShape& shape : shapes) body->shapes.push_back(WorldShape(shape));
  RegisterActor(actor);
  return actor.get();
}
