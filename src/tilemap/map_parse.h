#pragma once
// What the two forms of a map file (JSON and TMX) share while they are read:
// the files they may open, the bounds, and the rules that do not depend on
// the form. Private to tilemap/.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tilemap/map_format_error.h"
#include "tilemap/tile_map.h"
#include "tilemap/tile_map_reader.h"

struct MapParse {
  const MapFileReader& read_file;
  const ImageSizeReader& image_size;
  std::vector<std::string>& warnings;
  uint64_t cells_left = kMaxMapCells;
  // Every file the map names counts against this, so that a map naming one
  // tileset file many times cannot cost unbounded time and memory.
  uint64_t bytes_left = 4 * kMaxMapFileBytes;
  // The map being read: its tilesets number the tile of a template's object.
  const TileMap* map = nullptr;
  // Object templates by path, each read once per map; empty when it cannot be used.
  std::map<std::string, std::optional<MapObject>> templates;
};

// What a group passes on to the layers inside it.
struct LayerFrame {
  bool visible = true;
  float opacity = 1;
  float offset_x = 0, offset_y = 0;
  MapColor tint;
  float parallax_x = 1, parallax_y = 1;
  int depth = 0;
};
// Groups nest at most this deep, so that reading them cannot exhaust the stack.
inline constexpr int kMaxGroupDepth = 64;

// `layer`'s own settings composed with its group's, as Tiled draws them:
// visibility and, opacity, tint and parallax multiply, offsets add.
LayerFrame ComposeLayerFrame(const LayerFrame& group, const MapLayer& layer);
void ApplyLayerFrame(const LayerFrame& frame, MapLayer& layer);
// Throws past kMaxGroupDepth.
LayerFrame EnterGroup(const LayerFrame& group, const MapLayer& settings);

// `reference` as written in the file at `from`, made a path from the game
// folder; throws when it is absolute or leads out of resources/.
std::string ResolveMapPath(const std::string& from, std::string_view reference);
// "#RRGGBB" or "#AARRGGBB" (the '#' optional).
MapColor ParseMapColor(std::string_view text, const char* what);
ColorKey ParseColorKey(std::string_view text);
MapOrientation ParseOrientation(std::string_view text);
PropertyKind ParsePropertyKind(std::string_view text);
ObjectAlignment ParseObjectAlignment(std::string_view text);
// Takes `cells` from the map's budget, or throws "too large".
void TakeCells(MapParse& parse, int64_t width, int64_t height, const std::string& layer);
// An integer that must lie within [low, high].
int CheckRange(int64_t value, int64_t low, int64_t high, const char* what);

// The form of each file, chosen by extension.
bool IsXmlMapFile(std::string_view path);
void ReadJsonMap(MapParse& parse, const std::string& path, const std::string& text, TileMap& map);
void ReadTmxMap(MapParse& parse, const std::string& path, const std::string& text, TileMap& map);
// External tilesets (.tsj/.json or .tsx); first_gid comes from the map.
Tileset ReadTilesetFile(MapParse& parse, const std::string& path, uint32_t first_gid);
void ReadJsonTileset(MapParse& parse, const std::string& path, const std::string& text, Tileset& tileset);
void ReadTsxTileset(MapParse& parse, const std::string& path, const std::string& text, Tileset& tileset);
// Fills what a tileset may leave out (columns, tile count) and checks sizes.
void FinishTileset(MapParse& parse, Tileset& tileset, const std::string& path);
// The object of the object template (.tx or .tj) at `reference`, as written
// in the file at `from`: what an object made from it starts from, its tile
// numbered as the map numbers it. A template that cannot be used is warned
// about once and gives null: its objects keep their own fields.
const MapObject* ObjectTemplate(MapParse& parse, const std::string& from, std::string_view reference);
// The tileset a template's tile is numbered by: the file it names (empty when
// its object is no tile) and the first id it gives it.
struct TemplateTileset {
  uint32_t first_gid = 1;
  std::string source;
};
void ReadTxTemplate(const std::string& path, const std::string& text, MapObject& object, TemplateTileset& tileset);
void ReadJsonTemplate(const std::string& path, const std::string& text, MapObject& object, TemplateTileset& tileset);
// An object's own properties over its template's: same names replace.
void OverrideProperties(MapProperties& properties, MapProperties own);
