#pragma once
// A map made in the Tiled editor, as plain records: what its .tmj/.json or
// .tmx file (and the tilesets it names) says, whichever form it was saved in.
// Positions and sizes are in map pixels (one tile pixel = one image pixel);
// columns and rows count from 0 as in Tiled.
#include <cstdint>
#include <string>
#include <vector>

// A cell of a tile layer holds a global tile id (gid) whose four highest bits
// are flip flags; 0 is an empty cell.
inline constexpr uint32_t kFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kFlipVertical = 0x40000000u;
inline constexpr uint32_t kFlipDiagonal = 0x20000000u;
// Only hexagonal maps use it; other maps may still carry it, so it is cleared.
inline constexpr uint32_t kRotateHex120 = 0x10000000u;
inline constexpr uint32_t kGidMask = 0x0FFFFFFFu;

// The largest map the reader accepts: tile cells over all tile layers (4 bytes
// each), and the size of any one file it reads.
inline constexpr uint64_t kMaxMapCells = uint64_t{1} << 25;
inline constexpr uint64_t kMaxMapFileBytes = uint64_t{64} << 20;

enum class PropertyKind { String, Int, Float, Bool, Color, File, Object, Class };
// A custom property. `text` holds the value as written (a colour "#AARRGGBB",
// a file path as resolved from the game folder); `number` the value of an int,
// float, bool (0 or 1) or object id.
struct MapProperty {
  std::string name;
  PropertyKind kind = PropertyKind::String;
  std::string text;
  double number = 0;
};
using MapProperties = std::vector<MapProperty>;

struct MapColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The colour an image's pixels are made transparent in ("trans" in Tiled).
struct ColorKey {
  bool used = false;
  uint8_t r = 0, g = 0, b = 0;
};

enum class ObjectShape { Rectangle, Ellipse, Point, Polygon, Polyline, Tile, Text };
struct MapPoint {
  float x = 0, y = 0;
};
// An object of an object layer, or a collision shape of a tile (then relative
// to the tile's top-left corner). `points` (polygons and polylines) are
// relative to (x, y). `rotation` is in degrees, clockwise.
struct MapObject {
  int id = 0;
  std::string name;
  std::string class_name;  // "class" since Tiled 1.9, "type" before
  float x = 0, y = 0, width = 0, height = 0, rotation = 0;
  bool visible = true;
  ObjectShape shape = ObjectShape::Rectangle;
  std::vector<MapPoint> points;
  uint32_t gid = 0;  // tile objects: with flip flags
  MapProperties properties;
};

struct AnimationFrame {
  uint32_t tile_id = 0;  // local to the tileset
  int duration_ms = 0;
};
// What a tileset says about one of its tiles; tiles it says nothing about
// have no entry.
struct TileInfo {
  uint32_t id = 0;  // local to the tileset
  std::string class_name;
  MapProperties properties;
  std::vector<AnimationFrame> animation;
  std::vector<MapObject> collision;
  // Tiles of an image collection: the tile's own image (resolved path).
  std::string image;
  int image_width = 0, image_height = 0;
  ColorKey image_key;
};

// Which point of a tile object's image its position names ("objectalignment"
// in Tiled); unspecified is the bottom-left corner in orthogonal maps and the
// bottom middle in isometric ones.
enum class ObjectAlignment { Unspecified, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct Tileset {
  uint32_t first_gid = 1;
  std::string name;
  std::string class_name;
  std::string source;  // the tileset file it was read from; empty when the map holds it
  int tile_width = 0, tile_height = 0;
  int spacing = 0, margin = 0;
  int tile_count = 0, columns = 0;
  // One image holding every tile, its path resolved from the game folder;
  // empty for an image collection.
  std::string image;
  int image_width = 0, image_height = 0;
  ColorKey image_key;
  int offset_x = 0, offset_y = 0;  // drawing offset of every tile
  ObjectAlignment object_alignment = ObjectAlignment::Unspecified;
  std::vector<TileInfo> tiles;      // by ascending id
  bool animated = false;            // some tile has an animation
  MapProperties properties;
};

enum class LayerKind { Tiles, Objects, Image };
// A layer of the map. Group layers are not kept: each layer inside a group
// already carries the group's visibility, opacity, offset, tint and parallax
// composed with its own, as Tiled draws it.
struct MapLayer {
  LayerKind kind = LayerKind::Tiles;
  int id = 0;
  std::string name;
  std::string class_name;
  bool visible = true;
  float opacity = 1;
  float offset_x = 0, offset_y = 0;
  MapColor tint;
  float parallax_x = 1, parallax_y = 1;
  MapProperties properties;
  // Tile layers: `width` x `height` cells row by row, the first at column
  // `origin_x`, row `origin_y` (not 0 only in infinite maps, whose chunks are
  // joined into the one grid that covers them).
  int origin_x = 0, origin_y = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> cells;
  // Object layers: the objects in the file's order, and the visible tile
  // objects among them (indices) in the order they are drawn: by y, or in
  // the file's order when the layer's draw order is "index".
  std::vector<MapObject> objects;
  bool draw_in_index_order = false;
  std::vector<uint32_t> tile_objects;
  // Image layers: the resolved image path.
  std::string image;
  ColorKey image_key;
  bool repeat_x = false, repeat_y = false;
};

enum class MapOrientation { Orthogonal, Isometric };

struct TileMap {
  std::string name;  // as scripts load it
  std::string path;  // the file it was read from, for messages
  MapOrientation orientation = MapOrientation::Orthogonal;
  int width = 0, height = 0;  // in tiles
  int tile_width = 0, tile_height = 0;
  bool infinite = false;
  std::string class_name;
  bool has_background = false;
  MapColor background;
  MapProperties properties;
  std::vector<Tileset> tilesets;  // by ascending first_gid
  std::vector<MapLayer> layers;   // in drawing order, groups flattened
};

// The tileset a gid (flip flags ignored) belongs to, or null when no tileset
// holds it.
const Tileset* TilesetOfGid(const TileMap& map, uint32_t gid);
// What the tileset says about the tile with local id `id`, or null.
const TileInfo* FindTileInfo(const Tileset& tileset, uint32_t id);
