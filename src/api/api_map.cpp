#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/closest_names.h"
#include "base/numbers.h"
#include "render/draw_requests.h"
#include "render/image_header.h"
#include "render/map_draw.h"
#include "scene/actor.h"
#include "scene/map_actors.h"
#include "tilemap/map_access.h"
#include "tilemap/map_cache.h"
#include "tilemap/tile_map.h"
#include "api/api.h"
#include "api/push_sequence.h"
#include "scripting/lua_binding.h"

namespace {
std::optional<ImageSize> ImageFileSize(const std::string& path) {
  ImageSize size;
  if (!ReadImageFileSize(path, size.width, size.height)) return std::nullopt;
  return size;
}

TileMap* Map_Load(const std::string& name) { return LoadMap(name, &ImageFileSize); }

// The layer named by argument `index`; an unknown name is the script's error.
MapLayer& LayerArgument(lua_State* L, TileMap& map, int index) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, index, storage);
  if (MapLayer* layer = FindMapLayer(map, name)) return *layer;
  std::vector<std::string> names;
  for (const MapLayer& layer : map.layers) names.push_back(layer.name);
  throw luab::ArgumentError(index, "no layer \"" + std::string(name) + "\" in map " + map.name + " (" +
                                       MissingNameNote("layer", name, names) + ")");
}

MapLayer& TileLayerArgument(lua_State* L, TileMap& map, int index) {
  MapLayer& layer = LayerArgument(L, map, index);
  if (layer.kind != LayerKind::Tiles) throw luab::ArgumentError(index, "\"" + layer.name + "\" is not a tile layer");
  return layer;
}

// Columns and rows: integers (a number with a fraction is an argument error).
int64_t CellArgument(lua_State* L, int index) { return luaL_checkinteger(L, index); }

void PushProperties(lua_State* L, const MapProperties& properties) {
  lua_createtable(L, 0, static_cast<int>(properties.size()));  // stack: ..., table
  for (const MapProperty& property : properties) {
    PushMapProperty(L, property);                 // stack: ..., table, value
    lua_setfield(L, -2, property.name.c_str());  // stack: ..., table
  }
}

void Map_Draw(TileMap* map, float x, float y, float sorting_order) {
  QueueMapDraw(*map, kAllMapLayers, x, y, sorting_order);
}

// stack: map, layer, x, y, sorting order
int Map_DrawLayer(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  const MapLayer& layer = LayerArgument(L, map, 2);
  const float x = luab::Stack<float>::Get(L, 3);
  const float y = luab::Stack<float>::Get(L, 4);
  const float sorting_order = luab::Stack<float>::Get(L, 5);
  QueueMapDraw(map, static_cast<int32_t>(&layer - map.layers.data()), x, y, sorting_order);
  return 0;
}

// stack: map
int Map_GetSize(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  lua_pushinteger(L, map.width);
  lua_pushinteger(L, map.height);  // stack: map, columns, rows
  return 2;
}

// stack: map
int Map_GetTileSize(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  lua_pushinteger(L, map.tile_width);
  lua_pushinteger(L, map.tile_height);  // stack: map, width, height
  return 2;
}

// stack: map
int Map_GetLayerNames(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  lua_createtable(L, static_cast<int>(map.layers.size()), 0);  // stack: map, names
  for (size_t i = 0; i < map.layers.size(); ++i) {
    lua_pushlstring(L, map.layers[i].name.data(), map.layers[i].name.size());  // stack: map, names, name
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));                      // stack: map, names
  }
  return 1;
}

// stack: map, layer, column, row
int Map_GetTile(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  const MapLayer& layer = TileLayerArgument(L, map, 2);
  const uint32_t cell = MapCellAt(layer, CellArgument(L, 3), CellArgument(L, 4));
  if (cell == 0) {
    lua_pushnil(L);  // stack: ..., nil
    return 1;
  }
  lua_pushinteger(L, cell & kGidMask);
  lua_pushboolean(L, (cell & kFlipHorizontal) != 0);
  lua_pushboolean(L, (cell & kFlipVertical) != 0);
  lua_pushboolean(L, (cell & kFlipDiagonal) != 0);  // stack: ..., id, h, v, d
  return 4;
}

// stack: map, layer, column, row, tile id (0 or nil empties the cell)
int Map_SetTile(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  MapLayer& layer = TileLayerArgument(L, map, 2);
  const int64_t column = CellArgument(L, 3);
  const int64_t row = CellArgument(L, 4);
  const lua_Integer id = luaL_optinteger(L, 5, 0);
  if (id != 0 && (id < 0 || id > kGidMask || TilesetOfGid(map, static_cast<uint32_t>(id)) == nullptr)) {
    throw luab::ArgumentError(5, "no tileset of map " + map.name + " holds tile " + std::to_string(id));
  }
  if (!SetMapCell(layer, column, row, static_cast<uint32_t>(id))) {
    throw luab::ArgumentError(3, "cell (" + std::to_string(column) + ", " + std::to_string(row) +
                                     ") is outside layer \"" + layer.name + "\"");
  }
  return 0;
}

// stack: map, tile id
int Map_GetTileProperties(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  const lua_Integer id = luaL_checkinteger(L, 2);
  const Tileset* tileset = id > 0 && id <= kGidMask ? TilesetOfGid(map, static_cast<uint32_t>(id)) : nullptr;
  const TileInfo* info = tileset != nullptr ? FindTileInfo(*tileset, static_cast<uint32_t>(id) - tileset->first_gid) : nullptr;
  PushProperties(L, info != nullptr ? info->properties : MapProperties{});  // stack: ..., properties
  return 1;
}

// stack: map
int Map_GetProperties(lua_State* L) {
  PushProperties(L, luab::GetSelf<TileMap>(L)->properties);  // stack: map, properties
  return 1;
}

// stack: map, x, y
int Map_WorldToTile(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  int64_t column = 0, row = 0;
  WorldToTile(map, luab::Stack<float>::Get(L, 2), luab::Stack<float>::Get(L, 3), column, row);
  lua_pushinteger(L, column);
  lua_pushinteger(L, row);  // stack: ..., column, row
  return 2;
}

// stack: map, column, row
int Map_TileToWorld(lua_State* L) {
  const TileMap& map = *luab::GetSelf<TileMap>(L);
  double x = 0, y = 0;
  TileToWorld(map, CellArgument(L, 2), CellArgument(L, 3), x, y);
  lua_pushnumber(L, x);
  lua_pushnumber(L, y);  // stack: ..., x, y
  return 2;
}
const char* ShapeName(ObjectShape shape) {
  switch (shape) {
    case ObjectShape::Rectangle: return "rectangle";
    case ObjectShape::Ellipse: return "ellipse";
    case ObjectShape::Point: return "point";
    case ObjectShape::Polygon: return "polygon";
    case ObjectShape::Polyline: return "polyline";
    case ObjectShape::Tile: return "tile";
    case ObjectShape::Text: return "text";
  }
  return "rectangle";
}

// Map pixels as world units, as the map is drawn at zoom 1.
double WorldUnits(float pixels) { return static_cast<double>(pixels) / kPixelsPerUnit; }

void PushObject(lua_State* L, const MapObject& object) {
  lua_createtable(L, 0, 12);  // stack: ..., object
  lua_pushinteger(L, object.id);
  lua_setfield(L, -2, "id");
  lua_pushlstring(L, object.name.data(), object.name.size());
  lua_setfield(L, -2, "name");
  lua_pushlstring(L, object.class_name.data(), object.class_name.size());
  lua_setfield(L, -2, "class");
  lua_pushnumber(L, WorldUnits(object.x));
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, WorldUnits(object.y));
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, WorldUnits(object.width));
  lua_setfield(L, -2, "width");
  lua_pushnumber(L, WorldUnits(object.height));
  lua_setfield(L, -2, "height");
  lua_pushnumber(L, object.rotation);
  lua_setfield(L, -2, "rotation");
  lua_pushboolean(L, object.visible);
  lua_setfield(L, -2, "visible");
  lua_pushstring(L, ShapeName(object.shape));
  lua_setfield(L, -2, "shape");
  if (object.shape == ObjectShape::Tile) {
    lua_pushinteger(L, object.gid & kGidMask);
    lua_setfield(L, -2, "tile_id");
  }
  lua_createtable(L, static_cast<int>(object.points.size()), 0);  // stack: ..., object, points
  for (size_t i = 0; i < object.points.size(); ++i) {
    lua_createtable(L, 0, 2);  // stack: ..., object, points, point
    lua_pushnumber(L, WorldUnits(object.points[i].x));
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, WorldUnits(object.points[i].y));
    lua_setfield(L, -2, "y");
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));  // stack: ..., object, points
  }
  lua_setfield(L, -2, "points");  // stack: ..., object
  PushProperties(L, object.properties);  // stack: ..., object, properties
  lua_setfield(L, -2, "properties");     // stack: ..., object
}

MapLayer& ObjectLayerArgument(lua_State* L, TileMap& map, int index) {
  MapLayer& layer = LayerArgument(L, map, index);
  if (layer.kind != LayerKind::Objects) throw luab::ArgumentError(index, "\"" + layer.name + "\" is not an object layer");
  return layer;
}

// stack: map, layer
int Map_GetObjects(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  const MapLayer& layer = ObjectLayerArgument(L, map, 2);
  lua_createtable(L, static_cast<int>(layer.objects.size()), 0);  // stack: ..., objects
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    PushObject(L, layer.objects[i]);                       // stack: ..., objects, object
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));  // stack: ..., objects
  }
  return 1;
}

// stack: map, layer
int Map_SpawnObjects(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  const std::vector<SpawnedObject> spawned = SpawnMapObjects(map, ObjectLayerArgument(L, map, 2));
  PushSequence(L, spawned, [L](const SpawnedObject& one) { luab::Stack<Actor*>::Push(L, one.actor); });
  PushSequence(L, spawned, [L](const SpawnedObject& one) { PushObject(L, *one.object); });
  return 2;  // stack: ..., actors, objects
}

// stack: map, layer, x (optional), y (optional)
int Map_BuildColliders(lua_State* L) {
  TileMap& map = *luab::GetSelf<TileMap>(L);
  const MapLayer& layer = TileLayerArgument(L, map, 2);
  const float x = lua_isnoneornil(L, 3) ? 0.0f : luab::Stack<float>::Get(L, 3);
  const float y = lua_isnoneornil(L, 4) ? 0.0f : luab::Stack<float>::Get(L, 4);
  luab::Stack<Actor*>::Push(L, BuildMapColliders(map, layer, x, y));  // stack: ..., actor
  return 1;
}
}  // namespace

// Class of maps made in the Tiled editor. The engine owns every map (loaded
// once per name, kept for the whole run); scripts hold pointers that never go
// stale.
void RegisterMapClass(lua_State* L) {
  luab::Class<TileMap>(L, "Map", luab::Ownership::LuaOwned)
      .Method<&Map_Draw>("Draw")
      .Method<&Map_DrawLayer>("DrawLayer")
      .Method<&Map_GetSize>("GetSize")
      .Method<&Map_GetTileSize>("GetTileSize")
      .Method<&Map_GetLayerNames>("GetLayerNames")
      .Method<&Map_GetTile>("GetTile")
      .Method<&Map_SetTile>("SetTile")
      .Method<&Map_GetTileProperties>("GetTileProperties")
      .Method<&Map_GetProperties>("GetProperties")
      .Method<&Map_WorldToTile>("WorldToTile")
      .Method<&Map_TileToWorld>("TileToWorld")
      .Method<&Map_GetObjects>("GetObjects")
      .Method<&Map_SpawnObjects>("SpawnObjects")
      .Method<&Map_BuildColliders>("BuildColliders");
}

// Functions on the same global table: loading a map by name.
void RegisterMapNamespace(lua_State* L) { luab::Namespace(L, "Map").Function<&Map_Load>("Load"); }
