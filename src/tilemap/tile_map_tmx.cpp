// The XML form of maps (.tmx) and tilesets (.tsx).
#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tilemap/map_parse.h"
#include "tilemap/tile_data.h"

namespace {
using Element = tinyxml2::XMLElement;

// Returns the attribute's text, or `fallback` only when the attribute is absent; an attribute
// present but empty gives "", not the fallback.
std::string Text(const Element& element, const char* key, const char* fallback = "") {
  const char* value = element.Attribute(key);
  return value != nullptr ? value : fallback;
}

// Parses a base-10 integer attribute. Absent gives `fallback`. Present but empty, followed by
// other characters (as in "12px"), or out of long long range throws MapFormatError.
int64_t Integer(const Element& element, const char* key, int64_t fallback = 0) {
  const char* value = element.Attribute(key);
  if (value == nullptr) return fallback;
  char* end = nullptr;
  // strtoll sets errno only on failure, so it is cleared first; otherwise an earlier ERANGE would
  // make a valid number fail here.
  errno = 0;
  const long long number = std::strtoll(value, &end, 10);
  if (end == value || *end != '\0' || errno != 0) {
    throw MapFormatError(std::string("\"") + key + "\" must be an integer, not \"" + value + "\"");
  }
  return number;
}

uint32_t Gid(const Element& element, const char* key) {
  const int64_t gid = Integer(element, key);
  // The range check keeps every value that fits in 32 bits, including the high bits above the tile
  // index, and rejects negatives and values such as 4294967296. The mask changes nothing once the
  // check has passed. An absent attribute gives 0.
  return static_cast<uint32_t>(CheckRange(gid, 0, UINT32_MAX, "tile id") & 0xFFFFFFFF);
}

// Parses a decimal attribute with strtod. Absent gives `fallback`; an empty value or trailing
// characters throw.
double Number(const Element& element, const char* key, double fallback = 0) {
  const char* value = element.Attribute(key);
  if (value == nullptr) return fallback;
  char* end = nullptr;
  const double number = std::strtod(value, &end);
  if (end == value || *end != '\0') {
    throw MapFormatError(std::string("\"") + key + "\" must be a number, not \"" + value + "\"");
  }
  return number;
}

// Only "1", "true", "0" and "false" are accepted. Any other text, such as "yes" or "True", throws
// rather than falling back.
bool Bool(const Element& element, const char* key, bool fallback) {
  const char* value = element.Attribute(key);
  if (value == nullptr) return fallback;
  const std::string text = value;
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  throw MapFormatError(std::string("\"") + key + "\" must be 0 or 1, not \"" + text + "\"");
}

// "class" since Tiled 1.9, "type" before.
std::string ClassName(const Element& element) {
  // A "class" attribute that is present, even if empty, wins over "type".
  return element.Attribute("class") != nullptr ? Text(element, "class") : Text(element, "type");
}

// Reads only the first <properties> child of `holder`, one MapProperty per <property> in document
// order. Duplicate names are all kept. Numeric kinds store their value in `number`; text kinds
// store it in `text`.
MapProperties Properties(const Element& holder, const std::string& path) {
  MapProperties properties;
  const Element* list = holder.FirstChildElement("properties");
  if (list == nullptr) return properties;
  for (const Element* entry = list->FirstChildElement("property"); entry != nullptr;
       entry = entry->NextSiblingElement("property")) {
    MapProperty property;
    property.name = Text(*entry, "name");
    property.kind = ParsePropertyKind(Text(*entry, "type"));
    // A text of several lines is the element's content instead of "value".
    const char* content = entry->GetText();
    // The element's content is used only when there is no "value" attribute. An empty value with
    // no content gives "".
    const std::string value = entry->Attribute("value") != nullptr ? Text(*entry, "value") : (content ? content : "");
    switch (property.kind) {
      case PropertyKind::Int:
      case PropertyKind::Object:
        // Int and Object kinds read the "value" attribute itself, so an absent value gives 0 and
        // element content is ignored.
        property.number = static_cast<double>(Integer(*entry, "value"));
        break;
      case PropertyKind::Float:
        property.number = Number(*entry, "value");
        break;
      case PropertyKind::Bool:
        // An absent value counts as false.
        property.number = Bool(*entry, "value", false) ? 1 : 0;
        break;
      case PropertyKind::Class:
        break;  // members of a custom class are not kept
      case PropertyKind::Color:
        property.text = value;
        // The colour is only checked, so a malformed one throws. The stored text stays as written.
        if (!value.empty()) ParseMapColor(value, "colour property");
        break;
      case PropertyKind::File:
        property.text = value;
        // Paths are made relative to the file being read. An empty value or "." is kept as-is,
        // unresolved.
        if (!value.empty() && value != ".") property.text = ResolveMapPath(path, value);
        break;
      case PropertyKind::String:
        property.text = value;
        break;
    }
    properties.push_back(std::move(property));
  }
  return properties;
}

// "x,y x,y ..."
std::vector<MapPoint> Points(const std::string& text) {
  std::vector<MapPoint> points;
  const char* at = text.c_str();
  while (*at != '\0') {
    char* end = nullptr;
    const double x = std::strtod(at, &end);
    if (end == at || *end != ',') throw MapFormatError("\"points\" must be pairs x,y");
    at = end + 1;
    const double y = std::strtod(at, &end);
    if (end == at) throw MapFormatError("\"points\" must be pairs x,y");
    points.push_back({static_cast<float>(x), static_cast<float>(y)});
    at = end;
    while (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t') ++at;
  }
  return points;
}

// An object's own fields over `base`: its template's object, or a blank one.
MapObject ReadObjectOver(const Element& element, const std::string& path, const MapObject& base) {
  MapObject object = base;
  // The id is checked to lie in 0..INT32_MAX, whether it comes from the element or from the base.
  object.id = CheckRange(Integer(element, "id", base.id), 0, INT32_MAX, "object id");
  object.name = Text(element, "name", base.name.c_str());
  // The class is replaced only when this element names one; otherwise the base's class stays.
  if (element.Attribute("class") != nullptr || element.Attribute("type") != nullptr) object.class_name = ClassName(element);
  object.x = static_cast<float>(Number(element, "x", base.x));
  object.y = static_cast<float>(Number(element, "y", base.y));
  object.width = static_cast<float>(Number(element, "width", base.width));
  object.height = static_cast<float>(Number(element, "height", base.height));
  object.rotation = static_cast<float>(Number(element, "rotation", base.rotation));
  object.visible = Bool(element, "visible", base.visible);
  OverrideProperties(object.properties, Properties(element, path));
  // Picking a new shape clears the gid and points, so a template's tile or polygon data does not
  // carry over into a different shape.
  const auto shape = [&](ObjectShape kind) {
    object.shape = kind;
    object.gid = 0;
    object.points.clear();
  };
  // The checks run in this order, so a gid wins over any shape child. With neither a gid nor a
  // shape child, the base's shape and points are kept.
  if (element.Attribute("gid") != nullptr) {
    shape(ObjectShape::Tile);
    object.gid = Gid(element, "gid");
  } else if (element.FirstChildElement("ellipse") != nullptr) {
    shape(ObjectShape::Ellipse);
  } else if (element.FirstChildElement("point") != nullptr) {
    shape(ObjectShape::Point);
  } else if (const Element* polygon = element.FirstChildElement("polygon")) {
    shape(ObjectShape::Polygon);
    object.points = Points(Text(*polygon, "points"));
  } else if (const Element* polyline = element.FirstChildElement("polyline")) {
    shape(ObjectShape::Polyline);
    object.points = Points(Text(*polyline, "points"));
  } else if (element.FirstChildElement("text") != nullptr) {
    shape(ObjectShape::Text);
  }
  return object;
}

// The template named by the element supplies the base. Without a template, or when ObjectTemplate
// gives null, a blank MapObject is used.
MapObject ReadObject(MapParse& parse, const Element& element, const std::string& path) {
  const MapObject* base = nullptr;
  if (element.Attribute("template") != nullptr) base = ObjectTemplate(parse, path, Text(element, "template"));
  return ReadObjectOver(element, path, base != nullptr ? *base : MapObject{});
}

// Reads the <object> children of `group` in document order; every other child is skipped.
std::vector<MapObject> ReadObjects(MapParse& parse, const Element& group, const std::string& path) {
  std::vector<MapObject> objects;
  for (const Element* object = group.FirstChildElement("object"); object != nullptr;
       object = object->NextSiblingElement("object")) {
    objects.push_back(ReadObject(parse, *object, path));
  }
  return objects;
}

// The cells of <data> or of one <chunk>: text in the data's encoding, or one
// <tile gid> element per cell when it has none.
void ReadCells(const Element& holder, const std::string& encoding, const std::string& compression,
               size_t cells, std::vector<uint32_t>& out) {
  // With an encoding, the element's text is decoded by DecodeTileData for exactly `cells` cells.
  // Missing text is passed on as "".
  if (!encoding.empty()) {
    const char* text = holder.GetText();
    DecodeTileData(text != nullptr ? text : "", encoding, compression, cells, out);
    return;
  }
  size_t found = 0;
  for (const Element* tile = holder.FirstChildElement("tile"); tile != nullptr;
       tile = tile->NextSiblingElement("tile")) {
    // Stops at the first tile past `cells`, so an oversized list is not read through to its end.
    // That is also why the message then says only "more".
    if (++found > cells) break;
    out.push_back(Gid(*tile, "gid"));
  }
  // The count must match exactly. For a 4x4 layer with 10 <tile> elements, the message reads "tile
  // data holds 10 tiles where the layer has 16".
  if (found != cells) {
    throw MapFormatError("tile data holds " + std::string(found > cells ? "more" : std::to_string(found)) +
                         " tiles where the layer has " + std::to_string(cells));
  }
}

void ReadTileLayerCells(MapParse& parse, const Element& element, MapLayer& layer) {
  const Element* data = element.FirstChildElement("data");
  if (data == nullptr) throw MapFormatError("tile layer \"" + layer.name + "\" has no <data>");
  const std::string encoding = Text(*data, "encoding");
  const std::string compression = Text(*data, "compression");
  const Element* first_chunk = data->FirstChildElement("chunk");
  if (first_chunk == nullptr) {
    // A finite layer takes its size from the <layer> element. TakeCells is given that size before
    // any cell is read.
    layer.width = CheckRange(Integer(element, "width"), 0, INT32_MAX, "layer width");
    layer.height = CheckRange(Integer(element, "height"), 0, INT32_MAX, "layer height");
    TakeCells(parse, layer.width, layer.height, layer.name);
    ReadCells(*data, encoding, compression, size_t(layer.width) * size_t(layer.height), layer.cells);
    return;
  }
  // An infinite map: one grid covering every chunk.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const Element* chunk = first_chunk; chunk != nullptr; chunk = chunk->NextSiblingElement("chunk")) {
    // Chunk positions are limited to ±2^30 and sizes to 2^30, so the int64 sums below cannot
    // overflow.
    const int64_t x = CheckRange(Integer(*chunk, "x"), -(1 << 30), 1 << 30, "chunk x");
    const int64_t y = CheckRange(Integer(*chunk, "y"), -(1 << 30), 1 << 30, "chunk y");
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + CheckRange(Integer(*chunk, "width"), 0, 1 << 30, "chunk width"));
    bottom = std::max(bottom, y + CheckRange(Integer(*chunk, "height"), 0, 1 << 30, "chunk height"));
  }
  // The grid is the bounding box of all chunks. For example, a 16x16 chunk at (-16,0) and another
  // at (0,16) give left -16, top 0, right 16, bottom 32. That makes a 32x32 grid with origin
  // (-16,0).
  TakeCells(parse, right - left, bottom - top, layer.name);
  layer.origin_x = static_cast<int>(left);
  layer.origin_y = static_cast<int>(top);
  layer.width = static_cast<int>(right - left);
  layer.height = static_cast<int>(bottom - top);
  // Cells that no chunk covers stay 0.
  layer.cells.assign(size_t(layer.width) * size_t(layer.height), 0);
  std::vector<uint32_t> chunk_cells;
  for (const Element* chunk = first_chunk; chunk != nullptr; chunk = chunk->NextSiblingElement("chunk")) {
    // Width and height are read again without a range check. These are the same attributes the
    // first loop has already checked.
    const int64_t width = Integer(*chunk, "width"), height = Integer(*chunk, "height");
    chunk_cells.clear();
    ReadCells(*chunk, encoding, compression, size_t(width) * size_t(height), chunk_cells);
    const int64_t x = Integer(*chunk, "x") - left, y = Integer(*chunk, "y") - top;
    for (int64_t row = 0; row < height; ++row) {
      // Copies chunk row `row` into the grid at column x-left and row y-top+row. In the example,
      // the second chunk's first row lands at index 16*32+16.
      std::copy_n(chunk_cells.begin() + row * width, width, layer.cells.begin() + (y + row) * layer.width + x);
    }
  }
}

void ReadLayers(MapParse& parse, const Element& holder, const std::string& path, const LayerFrame& group,
                TileMap& map) {
  // Visits every child element, skipping the ones that are not layers, such as <properties> or
  // <tileset>.
  for (const Element* element = holder.FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    const std::string type = element->Name();
    if (type != "layer" && type != "objectgroup" && type != "imagelayer" && type != "group") continue;
    MapLayer layer;
    layer.id = static_cast<int>(Integer(*element, "id"));
    layer.name = Text(*element, "name");
    layer.class_name = ClassName(*element);
    layer.visible = Bool(*element, "visible", true);
    layer.opacity = static_cast<float>(Number(*element, "opacity", 1));
    layer.offset_x = static_cast<float>(Number(*element, "offsetx"));
    layer.offset_y = static_cast<float>(Number(*element, "offsety"));
    if (element->Attribute("tintcolor") != nullptr) layer.tint = ParseMapColor(Text(*element, "tintcolor"), "tintcolor");
    layer.parallax_x = static_cast<float>(Number(*element, "parallaxx", 1));
    layer.parallax_y = static_cast<float>(Number(*element, "parallaxy", 1));
    layer.properties = Properties(*element, path);
    // A group is not added itself. Its frame is entered and its children are added in document
    // order, so map.layers is flat.
    if (type == "group") {
      ReadLayers(parse, *element, path, EnterGroup(group, layer), map);
      continue;
    }
    // Each non-group layer is adjusted by the frame composed from the enclosing groups and its own
    // attributes before its contents are read.
    ApplyLayerFrame(ComposeLayerFrame(group, layer), layer);
    if (type == "layer") {
      layer.kind = LayerKind::Tiles;
      ReadTileLayerCells(parse, *element, layer);
    } else if (type == "objectgroup") {
      layer.kind = LayerKind::Objects;
      layer.objects = ReadObjects(parse, *element, path);
      // Any draw order other than "index" leaves the flag false.
      layer.draw_in_index_order = Text(*element, "draworder") == "index";
    } else {
      layer.kind = LayerKind::Image;
      if (const Element* image = element->FirstChildElement("image")) {
        const std::string source = Text(*image, "source");
        if (!source.empty()) layer.image = ResolveMapPath(path, source);
        // The color key comes from the image's "trans" attribute.
        layer.image_key = ParseColorKey(Text(*image, "trans"));
      }
      layer.repeat_x = Bool(*element, "repeatx", false);
      layer.repeat_y = Bool(*element, "repeaty", false);
    }
    map.layers.push_back(std::move(layer));
  }
}

// With no <image> child, all outputs are left unchanged. An absent width or height reads as 0.
void ReadImage(const Element& holder, const std::string& path, std::string& image, int& width, int& height,
               ColorKey& key) {
  const Element* element = holder.FirstChildElement("image");
  if (element == nullptr) return;
  const std::string source = Text(*element, "source");
  // Image data embedded in the file is refused as a whole.
  if (source.empty()) throw MapFormatError("an <image> has no source (embedded image data is not supported)");
  image = ResolveMapPath(path, source);
  width = CheckRange(Integer(*element, "width"), 0, 1 << 20, "image width");
  height = CheckRange(Integer(*element, "height"), 0, 1 << 20, "image height");
  key = ParseColorKey(Text(*element, "trans"));
}

void ReadTilesetElement(MapParse& parse, const std::string& path, const Element& element, Tileset& tileset) {
  tileset.name = Text(element, "name");
  tileset.class_name = ClassName(element);
  tileset.tile_width = CheckRange(Integer(element, "tilewidth"), 0, 1 << 16, "tile width");
  tileset.tile_height = CheckRange(Integer(element, "tileheight"), 0, 1 << 16, "tile height");
  tileset.spacing = CheckRange(Integer(element, "spacing"), 0, 1 << 16, "spacing");
  tileset.margin = CheckRange(Integer(element, "margin"), 0, 1 << 16, "margin");
  // Widths, spacing and columns may be 0 here. In contrast, ReadTmxMap requires map tiles to be at
  // least 1 pixel.
  tileset.tile_count = CheckRange(Integer(element, "tilecount"), 0, kGidMask, "tile count");
  tileset.columns = CheckRange(Integer(element, "columns"), 0, 1 << 16, "columns");
  ReadImage(element, path, tileset.image, tileset.image_width, tileset.image_height, tileset.image_key);
  if (const Element* offset = element.FirstChildElement("tileoffset")) {
    tileset.offset_x = CheckRange(Integer(*offset, "x"), -(1 << 16), 1 << 16, "tile offset");
    tileset.offset_y = CheckRange(Integer(*offset, "y"), -(1 << 16), 1 << 16, "tile offset");
  }
  tileset.object_alignment = ParseObjectAlignment(Text(element, "objectalignment"));
  tileset.properties = Properties(element, path);
  for (const Element* entry = element.FirstChildElement("tile"); entry != nullptr;
       entry = entry->NextSiblingElement("tile")) {
    TileInfo tile;
    // Tile ids and animation frame ids are checked against kGidMask, the same bound used for tile
    // counts.
    tile.id = static_cast<uint32_t>(CheckRange(Integer(*entry, "id"), 0, kGidMask, "tile id"));
    tile.class_name = ClassName(*entry);
    tile.properties = Properties(*entry, path);
    ReadImage(*entry, path, tile.image, tile.image_width, tile.image_height, tile.image_key);
    if (const Element* animation = entry->FirstChildElement("animation")) {
      for (const Element* frame = animation->FirstChildElement("frame"); frame != nullptr;
           frame = frame->NextSiblingElement("frame")) {
        tile.animation.push_back(
            {static_cast<uint32_t>(CheckRange(Integer(*frame, "tileid"), 0, kGidMask, "animation tile id")),
             CheckRange(Integer(*frame, "duration"), 0, INT32_MAX, "animation duration")});
      }
    }
    // A tile's collision shapes are read as objects, so they may use templates too.
    if (const Element* shapes = entry->FirstChildElement("objectgroup")) tile.collision = ReadObjects(parse, *shapes, path);
    tileset.tiles.push_back(std::move(tile));
  }
  // FinishTileset runs after every tile has been read.
  FinishTileset(parse, tileset, path);
}

// The returned element belongs to `document`, so the caller's document must outlive every use of
// it.
const Element& ParseDocument(const std::string& text, tinyxml2::XMLDocument& document, const char* root) {
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    throw MapFormatError(std::string("not valid XML (") + document.ErrorName() + " at line " +
                         std::to_string(document.ErrorLineNum()) + ")");
  }
  const Element* element = document.RootElement();
  // A missing root and a root with another name give the same error.
  if (element == nullptr || std::string(element->Name()) != root) {
    throw MapFormatError(std::string("its root element is not <") + root + ">");
  }
  return *element;
}
}  // namespace

void ReadTsxTileset(MapParse& parse, const std::string& path, const std::string& text, Tileset& tileset) {
  tinyxml2::XMLDocument document;
  // The document stays alive until ReadTilesetElement has returned.
  ReadTilesetElement(parse, path, ParseDocument(text, document, "tileset"), tileset);
}

void ReadTxTemplate(const std::string& path, const std::string& text, MapObject& object, TemplateTileset& tileset) {
  tinyxml2::XMLDocument document;
  const Element& root = ParseDocument(text, document, "template");
  if (const Element* entry = root.FirstChildElement("tileset")) {
    // A template's tileset reference defaults firstgid to 1. Its source is resolved against the
    // template's path, not the map's.
    tileset.first_gid = static_cast<uint32_t>(CheckRange(Integer(*entry, "firstgid", 1), 1, kGidMask, "firstgid"));
    if (entry->Attribute("source") != nullptr) tileset.source = ResolveMapPath(path, Text(*entry, "source"));
  }
  const Element* element = root.FirstChildElement("object");
  if (element == nullptr) throw MapFormatError("it holds no <object>");
  // A template's object is read over a blank object, so it never nests another template.
  object = ReadObjectOver(*element, path, MapObject{});
}

// Reads the map's attributes first, then its tilesets in document order, then its layers.
void ReadTmxMap(MapParse& parse, const std::string& path, const std::string& text, TileMap& map) {
  tinyxml2::XMLDocument document;
  const Element& element = ParseDocument(text, document, "map");
  map.orientation = ParseOrientation(Text(element, "orientation"));
  map.infinite = Bool(element, "infinite", false);
  map.width = CheckRange(Integer(element, "width"), 0, 1 << 30, "map width");
  map.height = CheckRange(Integer(element, "height"), 0, 1 << 30, "map height");
  // A tile size of 0 is rejected here, unlike in tilesets.
  map.tile_width = CheckRange(Integer(element, "tilewidth"), 1, 1 << 16, "tile width");
  map.tile_height = CheckRange(Integer(element, "tileheight"), 1, 1 << 16, "tile height");
  map.class_name = ClassName(element);
  if (element.Attribute("backgroundcolor") != nullptr) {
    map.has_background = true;
    map.background = ParseMapColor(Text(element, "backgroundcolor"), "backgroundcolor");
  }
  map.properties = Properties(element, path);
  for (const Element* entry = element.FirstChildElement("tileset"); entry != nullptr;
       entry = entry->NextSiblingElement("tileset")) {
    // An absent firstgid reads as 1. Both external and embedded tilesets are checked against
    // 1..kGidMask.
    const uint32_t first_gid = static_cast<uint32_t>(CheckRange(Integer(*entry, "firstgid", 1), 1, kGidMask, "firstgid"));
    if (entry->Attribute("source") != nullptr) {
      // An external tileset is read through ReadTilesetFile with a path relative to the map.
      map.tilesets.push_back(ReadTilesetFile(parse, ResolveMapPath(path, Text(*entry, "source")), first_gid));
      continue;
    }
    Tileset tileset;
    tileset.first_gid = first_gid;
    ReadTilesetElement(parse, path, *entry, tileset);
    map.tilesets.push_back(std::move(tileset));
  }
  // Layers are read after all tilesets, with an empty frame at the top level.
  ReadLayers(parse, element, path, LayerFrame{}, map);
}
