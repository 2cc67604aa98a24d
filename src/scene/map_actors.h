#pragma once
// Actors made from a map of the Tiled editor: one per object whose class
// names an actor template, and one holding the colliders of a tile layer.
#include <vector>

#include "tilemap/tile_map.h"

class Actor;
struct lua_State;

// Pushes a custom property's value as scripts see it, by its Tiled type: int
// and object as integers, float as a number, bool as a boolean, string,
// colour ("#AARRGGBB") and file (a path from the game folder) as text.
// stack: +1
void PushMapProperty(lua_State* L, const MapProperty& property);

struct SpawnedObject {
  Actor* actor = nullptr;
  const MapObject* object = nullptr;
};
// For each object of the object layer, in order, whose class (or type) names
// an actor template: a new registered actor made from it as Actor.Instantiate
// makes one, with each property named "key.field" set on the component under
// that key (properties of a custom class type set nothing). Nothing places the
// actor. An object whose class names no template is skipped, with a warning
// once per class name; so is a property naming a key the template lacks. A
// value a native component refuses is fatal, as in a scene file.
std::vector<SpawnedObject> SpawnMapObjects(const TileMap& map, const MapLayer& layer);

// A new registered actor, named after the tile layer, whose one component,
// key "body", is a static Rigidbody without trigger at world (x, y) (the
// map's top-left corner) holding the layer's colliders (tilemap/map_colliders);
// without any, it has no collider. It builds its body in its first start
// pass, so its other properties (collision_layer, friction...) may still be
// set. A layer that would make too many shapes is fatal.
Actor* BuildMapColliders(const TileMap& map, const MapLayer& layer, float x, float y);
