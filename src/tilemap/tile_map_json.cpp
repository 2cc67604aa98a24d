// The JSON form of maps (.tmj, .json) and tilesets (.tsj, .json).
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tilemap/map_parse.h"
#include "tilemap/tile_data.h"

namespace {
using Json = rapidjson::Value;

// Returns null for an absent key, so the typed readers below can tell a missing member (use the
// fallback) from one of the wrong type (throw).
const Json* Member(const Json& object, const char* key) {
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// Builds messages such as "id" must be an integer. It always throws, so callers need no return
// after it.
[[noreturn]] void WrongType(const char* key, const char* kind) {
  throw MapFormatError(std::string("\"") + key + "\" must be " + kind);
}

// An absent key yields the fallback, but a present non-string throws rather than falling back. The
// copy goes by length, so any embedded NUL bytes are kept.
std::string String(const Json& object, const char* key, const char* fallback = "") {
  const Json* value = Member(object, key);
  if (value == nullptr) return fallback;
  if (!value->IsString()) WrongType(key, "a string");
  return std::string(value->GetString(), value->GetStringLength());
}

// IsInt64 rejects fractions such as 2.5 and values outside int64, so these throw instead of being
// truncated. The fallback applies only when the key is absent.
int64_t Integer(const Json& object, const char* key, int64_t fallback = 0) {
  const Json* value = Member(object, key);
  if (value == nullptr) return fallback;
  if (!value->IsInt64()) WrongType(key, "an integer");
  return value->GetInt64();
}

// Any JSON number passes, integer or not, and comes back as a double.
double Number(const Json& object, const char* key, double fallback = 0) {
  const Json* value = Member(object, key);
  if (value == nullptr) return fallback;
  if (!value->IsNumber()) WrongType(key, "a number");
  return value->GetDouble();
}

// Unlike the other readers, the fallback has no default, so each caller states what a missing flag
// means.
bool Bool(const Json& object, const char* key, bool fallback) {
  const Json* value = Member(object, key);
  if (value == nullptr) return fallback;
  if (!value->IsBool()) WrongType(key, "true or false");
  return value->GetBool();
}

// Null means the key is absent; a present key that holds anything but an array throws.
const Json* Array(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  if (value != nullptr && !value->IsArray()) WrongType(key, "an array");
  return value;
}

// Returns its argument so a check can be chained into a read. The what argument names the
// containing key for the error message.
const Json& Object(const Json& value, const char* what) {
  if (!value.IsObject()) WrongType(what, "an object");
  return value;
}

// "class" since Tiled 1.9, "type" before.
std::string ClassName(const Json& object) {
  // When both keys are present, class wins; when neither is, the result is empty.
  return Member(object, "class") != nullptr ? String(object, "class") : String(object, "type");
}

// Reads the optional properties array in file order and keeps every entry, even duplicate names.
// The type string decides where the value lands: Int, Object, Float and Bool go in number (Bool as
// 1 or 0), while Color, File and String go in text. path is the file being read and is used to
// resolve File values.
MapProperties Properties(const Json& object, const std::string& path) {
  MapProperties properties;
  const Json* list = Array(object, "properties");
  if (list == nullptr) return properties;
  for (const Json& entry : list->GetArray()) {
    Object(entry, "properties");
    MapProperty property;
    property.name = String(entry, "name");
    property.kind = ParsePropertyKind(String(entry, "type"));
    // Only the String case looks at this pointer; the other cases rely on their reader's fallback
    // when the value is absent.
    const Json* value = Member(entry, "value");
    switch (property.kind) {
      case PropertyKind::Int:
      case PropertyKind::Object:
        property.number = static_cast<double>(Integer(entry, "value"));
        break;
      case PropertyKind::Float:
        property.number = Number(entry, "value");
        break;
      case PropertyKind::Bool:
        property.number = Bool(entry, "value", false) ? 1 : 0;
        break;
      case PropertyKind::Class:
        break;  // members of a custom class are not kept
      case PropertyKind::Color:
        property.text = String(entry, "value");
        // The colour is parsed only to reject malformed text. The raw string is what gets kept,
        // and an empty one is allowed.
        if (!property.text.empty()) ParseMapColor(property.text, "colour property");
        break;
      case PropertyKind::File:
        property.text = String(entry, "value");
        // Empty and "." are kept as written. Any other file value is resolved against path and
        // throws if it leads out of the resource folder.
        if (!property.text.empty() && property.text != ".") property.text = ResolveMapPath(path, property.text);
        break;
      case PropertyKind::String:
        if (value != nullptr) property.text = String(entry, "value");
        break;
    }
    properties.push_back(std::move(property));
  }
  return properties;
}

// Each point must be an object; a missing x or y reads as 0.
std::vector<MapPoint> Points(const Json& list) {
  std::vector<MapPoint> points;
  for (const Json& point : list.GetArray()) {
    Object(point, "points");
    points.push_back({static_cast<float>(Number(point, "x")), static_cast<float>(Number(point, "y"))});
  }
  return points;
}

// An object's own fields over `base`: its template's object, or a blank one.
MapObject ReadObjectOver(const Json& json, const std::string& path, const MapObject& base) {
  // Every field present in json replaces the base's value, and every absent one keeps it, so a
  // template supplies the defaults. The id must lie in 0 to INT32_MAX. Properties merge by name
  // through OverrideProperties. The shape comes from the first of gid, ellipse, point, polygon,
  // polyline or text that is present; if none is, the base's shape stays.
  Object(json, "objects");
  MapObject object = base;
  object.id = static_cast<int>(CheckRange(Integer(json, "id", base.id), 0, INT32_MAX, "object id"));
  object.name = String(json, "name", base.name.c_str());
  // Only an object that names a class replaces the template's class; calling ClassName alone would
  // blank it.
  if (Member(json, "class") != nullptr || Member(json, "type") != nullptr) object.class_name = ClassName(json);
  object.x = static_cast<float>(Number(json, "x", base.x));
  object.y = static_cast<float>(Number(json, "y", base.y));
  object.width = static_cast<float>(Number(json, "width", base.width));
  object.height = static_cast<float>(Number(json, "height", base.height));
  object.rotation = static_cast<float>(Number(json, "rotation", base.rotation));
  object.visible = Bool(json, "visible", base.visible);
  OverrideProperties(object.properties, Properties(json, path));
  // Switching shape drops the base's gid and points. A polygon template overridden as an ellipse
  // keeps no vertices, and a tile template overridden as a point gets gid 0.
  const auto shape = [&](ObjectShape kind) {
    object.shape = kind;
    object.gid = 0;
    object.points.clear();
  };
  if (const Json* gid = Member(json, "gid")) {
    // Gids are unsigned 32-bit values with flag bits above kGidMask, so negative or larger values
    // throw.
    if (!gid->IsUint()) WrongType("gid", "a tile id");
    shape(ObjectShape::Tile);
    object.gid = gid->GetUint();
  } else if (Bool(json, "ellipse", false)) {
    shape(ObjectShape::Ellipse);
  } else if (Bool(json, "point", false)) {
    shape(ObjectShape::Point);
  } else if (const Json* polygon = Array(json, "polygon")) {
    shape(ObjectShape::Polygon);
    object.points = Points(*polygon);
  } else if (const Json* polyline = Array(json, "polyline")) {
    shape(ObjectShape::Polyline);
    object.points = Points(*polyline);
  } else if (Member(json, "text") != nullptr) {
    shape(ObjectShape::Text);
  }
  return object;
}

// A template that cannot be loaded yields null from ObjectTemplate, and the object is then read
// over a blank one.
MapObject ReadObject(MapParse& parse, const Json& json, const std::string& path) {
  const MapObject* base = nullptr;
  if (Object(json, "objects").HasMember("template")) base = ObjectTemplate(parse, path, String(json, "template"));
  return ReadObjectOver(json, path, base != nullptr ? *base : MapObject{});
}

// A group without an objects array yields no objects.
std::vector<MapObject> ReadObjects(MapParse& parse, const Json& group, const std::string& path) {
  std::vector<MapObject> objects;
  if (const Json* list = Array(group, "objects")) {
    for (const Json& object : list->GetArray()) objects.push_back(ReadObject(parse, object, path));
  }
  return objects;
}

// Layer data: an array of gids, or text in the layer's encoding.
void ReadCells(const Json& holder, const std::string& encoding, const std::string& compression,
               size_t cells, std::vector<uint32_t>& out) {
  // Appends to out. Array data must hold exactly cells entries, each an unsigned 32-bit gid.
  // String data goes to DecodeTileData along with the expected count.
  const Json* data = Member(holder, "data");
  if (data == nullptr) throw MapFormatError("a tile layer has no \"data\"");
  if (data->IsString()) {
    // An encoding given as an empty string is treated as base64.
    DecodeTileData({data->GetString(), data->GetStringLength()}, encoding.empty() ? "base64" : encoding,
                   compression, cells, out);
    return;
  }
  if (!data->IsArray()) WrongType("data", "an array or a string");
  if (data->Size() != cells) {
    throw MapFormatError("tile data holds " + std::to_string(data->Size()) + " tiles where the layer has " +
                         std::to_string(cells));
  }
  for (const Json& gid : data->GetArray()) {
    if (!gid.IsUint()) WrongType("data", "a list of tile ids");
    out.push_back(gid.GetUint());
  }
}

// Finite maps, and infinite ones without chunks, read a single width-by-height grid. TakeCells is
// charged before any cell is stored, so an oversize layer throws before allocating.
void ReadTileLayerCells(MapParse& parse, const Json& json, bool infinite, MapLayer& layer) {
  // An absent encoding means csv, the plain array form.
  const std::string encoding = String(json, "encoding", "csv");
  const std::string compression = String(json, "compression");
  const Json* chunks = Array(json, "chunks");
  if (!infinite || chunks == nullptr) {
    layer.width = CheckRange(Integer(json, "width"), 0, INT32_MAX, "layer width");
    layer.height = CheckRange(Integer(json, "height"), 0, INT32_MAX, "layer height");
    TakeCells(parse, layer.width, layer.height, layer.name);
    ReadCells(json, encoding, compression, size_t(layer.width) * size_t(layer.height), layer.cells);
    return;
  }
  // One grid covering every chunk.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  // This first pass finds the bounding box of all chunks. For example, chunks at (-16,0) and
  // (0,0), each 16 by 16, give left -16, top 0, right 16 and bottom 16, which makes a 32 by 16
  // grid with origin (-16,0).
  for (const Json& chunk : chunks->GetArray()) {
    Object(chunk, "chunks");
    // Coordinates are limited to plus or minus 2^30 and sizes to 2^30, which keeps every sum well
    // inside int64. TakeCells then rejects any span wider than 2^30.
    const int64_t x = CheckRange(Integer(chunk, "x"), -(1 << 30), 1 << 30, "chunk x");
    const int64_t y = CheckRange(Integer(chunk, "y"), -(1 << 30), 1 << 30, "chunk y");
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + CheckRange(Integer(chunk, "width"), 0, 1 << 30, "chunk width"));
    bottom = std::max(bottom, y + CheckRange(Integer(chunk, "height"), 0, 1 << 30, "chunk height"));
  }
  // An empty chunks array leaves the layer 0 by 0, with no cells and nothing charged.
  if (chunks->Empty()) return;
  // The whole bounding box is charged, including any gaps between chunks.
  TakeCells(parse, right - left, bottom - top, layer.name);
  layer.origin_x = static_cast<int>(left);
  layer.origin_y = static_cast<int>(top);
  layer.width = static_cast<int>(right - left);
  layer.height = static_cast<int>(bottom - top);
  // Zero is the empty gid, so cells that no chunk covers stay empty.
  layer.cells.assign(size_t(layer.width) * size_t(layer.height), 0);
  std::vector<uint32_t> chunk_cells;
  for (const Json& chunk : chunks->GetArray()) {
    // These sizes were range-checked in the first pass, so they are non-negative here.
    const int64_t width = Integer(chunk, "width"), height = Integer(chunk, "height");
    chunk_cells.clear();
    ReadCells(chunk, encoding, compression, size_t(width) * size_t(height), chunk_cells);
    const int64_t x = Integer(chunk, "x") - left, y = Integer(chunk, "y") - top;
    for (int64_t row = 0; row < height; ++row) {
      // Row r of a chunk lands at grid row y + r, starting at column x, both measured from the
      // box's top-left. In the example above, the chunk at (0,0) copies each of its rows starting
      // at column 16.
      std::copy_n(chunk_cells.begin() + row * width, width,
                  layer.cells.begin() + (y + row) * layer.width + x);
    }
  }
}

// Appends layers to map.layers depth first, in file order. A group layer is not stored itself: its
// settings fold into the frame handed to its children, and EnterGroup throws once nesting passes
// kMaxGroupDepth.
void ReadLayers(MapParse& parse, const Json& holder, const std::string& path, bool infinite,
                const LayerFrame& group, TileMap& map) {
  const Json* list = Array(holder, "layers");
  if (list == nullptr) return;
  for (const Json& json : list->GetArray()) {
    Object(json, "layers");
    MapLayer layer;
    layer.id = static_cast<int>(Integer(json, "id"));
    layer.name = String(json, "name");
    layer.class_name = ClassName(json);
    layer.visible = Bool(json, "visible", true);
    layer.opacity = static_cast<float>(Number(json, "opacity", 1));
    layer.offset_x = static_cast<float>(Number(json, "offsetx"));
    layer.offset_y = static_cast<float>(Number(json, "offsety"));
    if (Member(json, "tintcolor") != nullptr) layer.tint = ParseMapColor(String(json, "tintcolor"), "tintcolor");
    layer.parallax_x = static_cast<float>(Number(json, "parallaxx", 1));
    layer.parallax_y = static_cast<float>(Number(json, "parallaxy", 1));
    layer.properties = Properties(json, path);
    const std::string type = String(json, "type");
    if (type == "group") {
      ReadLayers(parse, json, path, infinite, EnterGroup(group, layer), map);
      continue;
    }
    // From here on, the layer's visibility, opacity, offsets, tint and parallax are the values
    // combined with every enclosing group.
    ApplyLayerFrame(ComposeLayerFrame(group, layer), layer);
    if (type == "tilelayer") {
      layer.kind = LayerKind::Tiles;
      ReadTileLayerCells(parse, json, infinite, layer);
    } else if (type == "objectgroup") {
      layer.kind = LayerKind::Objects;
      layer.objects = ReadObjects(parse, json, path);
      // Any other draworder, or none at all, leaves the tile objects to be sorted by y in
      // ListTileObjects.
      layer.draw_in_index_order = String(json, "draworder") == "index";
    } else if (type == "imagelayer") {
      layer.kind = LayerKind::Image;
      const std::string image = String(json, "image");
      if (!image.empty()) layer.image = ResolveMapPath(path, image);
      layer.image_key = ParseColorKey(String(json, "transparentcolor"));
      layer.repeat_x = Bool(json, "repeatx", false);
      layer.repeat_y = Bool(json, "repeaty", false);
    } else {
      throw MapFormatError("layer \"" + layer.name + "\" has the unknown type \"" + type + "\"");
    }
    map.layers.push_back(std::move(layer));
  }
}

// The iterative parser keeps deeply nested input from growing the call stack. The reported offset
// counts bytes into text. The root must be an object.
void ParseDocument(const std::string& text, rapidjson::Document& document) {
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (document.HasParseError()) {
    throw MapFormatError("not valid JSON (at byte " + std::to_string(document.GetErrorOffset()) + ")");
  }
  if (!document.IsObject()) throw MapFormatError("not a JSON object");
}

// Serves both tilesets embedded in a map and tileset files. Sizes may still be 0 at this point;
// FinishTileset later derives a missing image size, columns and tile count, and requires tile
// sizes of at least 1.
void ReadTilesetValue(MapParse& parse, const std::string& path, const Json& json, Tileset& tileset) {
  tileset.name = String(json, "name");
  tileset.class_name = ClassName(json);
  tileset.tile_width = static_cast<int>(CheckRange(Integer(json, "tilewidth"), 0, 1 << 16, "tile width"));
  tileset.tile_height = static_cast<int>(CheckRange(Integer(json, "tileheight"), 0, 1 << 16, "tile height"));
  tileset.spacing = static_cast<int>(CheckRange(Integer(json, "spacing"), 0, 1 << 16, "spacing"));
  tileset.margin = static_cast<int>(CheckRange(Integer(json, "margin"), 0, 1 << 16, "margin"));
  tileset.tile_count = static_cast<int>(CheckRange(Integer(json, "tilecount"), 0, kGidMask, "tile count"));
  tileset.columns = static_cast<int>(CheckRange(Integer(json, "columns"), 0, 1 << 16, "columns"));
  const std::string image = String(json, "image");
  if (!image.empty()) tileset.image = ResolveMapPath(path, image);
  tileset.image_key = ParseColorKey(String(json, "transparentcolor"));
  tileset.image_width = static_cast<int>(CheckRange(Integer(json, "imagewidth"), 0, 1 << 20, "image width"));
  tileset.image_height = static_cast<int>(CheckRange(Integer(json, "imageheight"), 0, 1 << 20, "image height"));
  // The tile offset is optional; when it is absent, the offset fields keep their defaults.
  if (const Json* offset = Member(json, "tileoffset")) {
    Object(*offset, "tileoffset");
    tileset.offset_x = static_cast<int>(CheckRange(Integer(*offset, "x"), -(1 << 16), 1 << 16, "tile offset"));
    tileset.offset_y = static_cast<int>(CheckRange(Integer(*offset, "y"), -(1 << 16), 1 << 16, "tile offset"));
  }
  tileset.object_alignment = ParseObjectAlignment(String(json, "objectalignment"));
  tileset.properties = Properties(json, path);
  if (const Json* tiles = Array(json, "tiles")) {
    for (const Json& entry : tiles->GetArray()) {
      Object(entry, "tiles");
      TileInfo tile;
      // Tile ids here are local to the tileset, not gids.
      tile.id = static_cast<uint32_t>(CheckRange(Integer(entry, "id"), 0, kGidMask, "tile id"));
      tile.class_name = ClassName(entry);
      tile.properties = Properties(entry, path);
      const std::string tile_image = String(entry, "image");
      if (!tile_image.empty()) tile.image = ResolveMapPath(path, tile_image);
      tile.image_width = static_cast<int>(CheckRange(Integer(entry, "imagewidth"), 0, 1 << 20, "image width"));
      tile.image_height = static_cast<int>(CheckRange(Integer(entry, "imageheight"), 0, 1 << 20, "image height"));
      if (const Json* animation = Array(entry, "animation")) {
        for (const Json& frame : animation->GetArray()) {
          Object(frame, "animation");
          tile.animation.push_back(
              {static_cast<uint32_t>(CheckRange(Integer(frame, "tileid"), 0, kGidMask, "animation tile id")),
               CheckRange(Integer(frame, "duration"), 0, INT32_MAX, "animation duration")});
        }
      }
      // Collision shapes are read like map objects, templates included.
      if (const Json* shapes = Member(entry, "objectgroup")) tile.collision = ReadObjects(parse, Object(*shapes, "objectgroup"), path);
      tileset.tiles.push_back(std::move(tile));
    }
  }
  FinishTileset(parse, tileset, path);
}
}  // namespace

// The caller sets first_gid and source; this call fills in everything else.
void ReadJsonTileset(MapParse& parse, const std::string& path, const std::string& text, Tileset& tileset) {
  rapidjson::Document document;
  ParseDocument(text, document);
  ReadTilesetValue(parse, path, document, tileset);
}

// The template's tileset reference is optional. Its firstgid defaults to 1, and its source
// resolves relative to the template file. The object is read over a blank one, so one template
// cannot build on another.
void ReadJsonTemplate(const std::string& path, const std::string& text, MapObject& object, TemplateTileset& tileset) {
  rapidjson::Document document;
  ParseDocument(text, document);
  if (const Json* entry = Member(document, "tileset")) {
    Object(*entry, "tileset");
    tileset.first_gid = static_cast<uint32_t>(CheckRange(Integer(*entry, "firstgid", 1), 1, kGidMask, "firstgid"));
    if (Member(*entry, "source") != nullptr) tileset.source = ResolveMapPath(path, String(*entry, "source"));
  }
  const Json* value = Member(document, "object");
  if (value == nullptr) throw MapFormatError("it holds no \"object\"");
  object = ReadObjectOver(*value, path, MapObject{});
}

// Reads the map-wide fields first, then the tilesets in file order, then the layer tree. Map tile
// sizes must be at least 1 here, whereas tileset sizes are only checked that strictly later.
void ReadJsonMap(MapParse& parse, const std::string& path, const std::string& text, TileMap& map) {
  rapidjson::Document document;
  ParseDocument(text, document);
  const Json& json = document;
  map.orientation = ParseOrientation(String(json, "orientation"));
  map.infinite = Bool(json, "infinite", false);
  map.width = CheckRange(Integer(json, "width"), 0, 1 << 30, "map width");
  map.height = CheckRange(Integer(json, "height"), 0, 1 << 30, "map height");
  map.tile_width = CheckRange(Integer(json, "tilewidth"), 1, 1 << 16, "tile width");
  map.tile_height = CheckRange(Integer(json, "tileheight"), 1, 1 << 16, "tile height");
  map.class_name = ClassName(json);
  // has_background records whether a colour was given at all.
  if (Member(json, "backgroundcolor") != nullptr) {
    map.has_background = true;
    map.background = ParseMapColor(String(json, "backgroundcolor"), "backgroundcolor");
  }
  map.properties = Properties(json, path);
  if (const Json* tilesets = Array(json, "tilesets")) {
    for (const Json& entry : tilesets->GetArray()) {
      Object(entry, "tilesets");
      // An entry without firstgid numbers its tiles from 1.
      const uint32_t first_gid = static_cast<uint32_t>(CheckRange(Integer(entry, "firstgid", 1), 1, kGidMask, "firstgid"));
      if (Member(entry, "source") != nullptr) {
        // An external tileset is read through ReadTilesetFile, which charges its bytes to the
        // shared budget and prefixes any error with its path.
        map.tilesets.push_back(ReadTilesetFile(parse, ResolveMapPath(path, String(entry, "source")), first_gid));
        continue;
      }
      // Embedded: the entry is the tileset itself.
      Tileset tileset;
      tileset.first_gid = first_gid;
      ReadTilesetValue(parse, path, entry, tileset);
      map.tilesets.push_back(std::move(tileset));
    }
  }
  // The map itself is the outermost holder of layers and is read with a default frame.
  ReadLayers(parse, json, path, map.infinite, LayerFrame{}, map);
}
