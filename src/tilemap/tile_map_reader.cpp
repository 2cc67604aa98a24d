/*
 * Loads a map file into a TileMap, picking the XML or JSON reader by extension, and then
 * post-processes the result: tilesets are sorted by first gid and their tiles by id, unknown gids
 * and broken animations are cleared with warnings, and each object layer's drawable tile objects
 * are listed. A MapParse shared by every reader carries the file and image-size callbacks, the
 * warning list, the byte and cell budgets, the template cache and a pointer to the map being
 * built. Format problems are thrown as MapFormatError. ReadTileMap turns them into an error
 * string, while template failures become warnings instead. The rest are helpers for layer frames,
 * resource paths, colours, enum names and range checks.
 */
#include "tilemap/tile_map_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/game_folder.h"
#include "base/game_files.h"
#include "tilemap/map_parse.h"

namespace {
// Scales one 0-255 channel by another with rounding. For example, 255 times 255 gives 255, 128
// times 255 gives 128, and 0 times anything gives 0.
uint8_t Multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Lowercases the extension so that .TMX and .tmx match. A path without an extension yields an
// empty string.
std::string LowerExtension(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Gids that no tileset holds draw nothing: warned once per layer and emptied.
void ClearUnknownGids(TileMap& map, std::vector<std::string>& warnings) {
  // Each unknown cell becomes 0. Only the count and the first unknown gid of each layer are
  // reported, the gid with its flag bits masked off.
  for (MapLayer& layer : map.layers) {
    size_t unknown = 0;
    uint32_t first = 0;
    for (uint32_t& cell : layer.cells) {
      if (cell == 0 || TilesetOfGid(map, cell) != nullptr) continue;
      if (unknown++ == 0) first = cell & kGidMask;
      cell = 0;
    }
    if (unknown > 0) {
      warnings.push_back("layer \"" + layer.name + "\" has " + std::to_string(unknown) +
                         " tiles whose ids no tileset holds (the first is " + std::to_string(first) +
                         "); they are left empty");
    }
  }
  // An animation frame counts only if first_gid plus its tile id resolves back to this same
  // tileset. A single bad frame clears the whole animation. animated is set on any tileset with at
  // least one surviving animation.
  for (Tileset& tileset : map.tilesets) {
    for (TileInfo& tile : tileset.tiles) {
      const auto beyond = [&](const AnimationFrame& frame) {
        return TilesetOfGid(map, tileset.first_gid + frame.tile_id) != &tileset;
      };
      if (std::any_of(tile.animation.begin(), tile.animation.end(), beyond)) {
        warnings.push_back("the animation of tile " + std::to_string(tile.id) + " of tileset \"" +
                           tileset.name + "\" names tiles the tileset does not hold; it is not animated");
        tile.animation.clear();
      }
      if (!tile.animation.empty()) tileset.animated = true;
    }
  }
}

// What each object layer draws: its visible tile objects, in their order.
// One whose place or size is no finite number draws nothing.
void ListTileObjects(TileMap& map) {
  // Stores indices into layer.objects rather than copies, so the list stays valid only while
  // objects is unchanged. An object qualifies only if it is a visible tile object whose masked gid
  // is non-zero and whose geometry is all finite.
  for (MapLayer& layer : map.layers) {
    for (uint32_t i = 0; i < layer.objects.size(); ++i) {
      const MapObject& object = layer.objects[i];
      const bool finite = std::isfinite(object.x) && std::isfinite(object.y) && std::isfinite(object.width) &&
                          std::isfinite(object.height) && std::isfinite(object.rotation);
      if (object.shape == ObjectShape::Tile && object.visible && (object.gid & kGidMask) != 0 && finite) {
        layer.tile_objects.push_back(i);
      }
    }
    // A draworder of index keeps the file order.
    if (layer.draw_in_index_order) continue;
    // By y, ties in the file's order.
    std::sort(layer.tile_objects.begin(), layer.tile_objects.end(), [&](uint32_t a, uint32_t b) {
      // Objects with non-finite values were filtered out above, so y values always compare
      // cleanly. The index tie-break makes the sort act as a stable one: two objects both at y 32
      // keep their file order.
      const float y_a = layer.objects[a].y, y_b = layer.objects[b].y;
      return y_a < y_b || (y_a == y_b && a < b);
    });
  }
}
}  // namespace

// Combines a group's frame with one layer: visibility is ANDed, opacity, parallax and each tint
// channel are multiplied, and offsets are added. depth is copied from the group unchanged.
LayerFrame ComposeLayerFrame(const LayerFrame& group, const MapLayer& layer) {
  LayerFrame frame = group;
  frame.visible = group.visible && layer.visible;
  frame.opacity = group.opacity * layer.opacity;
  frame.offset_x = group.offset_x + layer.offset_x;
  frame.offset_y = group.offset_y + layer.offset_y;
  frame.tint = {Multiply(group.tint.r, layer.tint.r), Multiply(group.tint.g, layer.tint.g),
                Multiply(group.tint.b, layer.tint.b), Multiply(group.tint.a, layer.tint.a)};
  frame.parallax_x = group.parallax_x * layer.parallax_x;
  frame.parallax_y = group.parallax_y * layer.parallax_y;
  return frame;
}

// Overwrites the layer's own settings with the combined ones; depth is not stored on the layer.
void ApplyLayerFrame(const LayerFrame& frame, MapLayer& layer) {
  layer.visible = frame.visible;
  layer.opacity = frame.opacity;
  layer.offset_x = frame.offset_x;
  layer.offset_y = frame.offset_y;
  layer.tint = frame.tint;
  layer.parallax_x = frame.parallax_x;
  layer.parallax_y = frame.parallax_y;
}

// Each group adds one level, counted after the increment, so kMaxGroupDepth nested groups pass and
// one more throws.
LayerFrame EnterGroup(const LayerFrame& group, const MapLayer& settings) {
  LayerFrame frame = ComposeLayerFrame(group, settings);
  if (++frame.depth > kMaxGroupDepth) {
    throw MapFormatError("group layers nest deeper than " + std::to_string(kMaxGroupDepth));
  }
  return frame;
}

std::string ResolveMapPath(const std::string& from, std::string_view reference) {
  const std::filesystem::path written(reference);
  if (reference.empty() || written.is_absolute()) {
    throw MapFormatError("the path \"" + std::string(reference) + "\" must be relative to the file that names it");
  }
  const std::string resolved =
      (std::filesystem::path(from).parent_path() / written).lexically_normal().generic_string();
  const std::string_view inside = GameFolder::kResources;
  if (!resolved.starts_with(inside) || resolved.size() == inside.size() || resolved.find("..") != std::string::npos) {
    throw MapFormatError("the path \"" + std::string(reference) + "\" leads out of " + std::string(inside));
  }
  return resolved;
}

MapColor ParseMapColor(std::string_view text, const char* what) {
  // Accepts an optional leading # followed by exactly 6 or 8 hex digits, in either case.
  if (text.starts_with('#')) text.remove_prefix(1);
  if ((text.size() != 6 && text.size() != 8) || text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    throw MapFormatError(std::string(what) + " \"" + std::string(text) + "\" is not a colour (#RRGGBB or #AARRGGBB)");
  }
  // Alpha defaults to 255. Six digits fill slots 1 to 3, and eight fill slots 0 to 3. So #102030
  // gives r 0x10, g 0x20, b 0x30 and a 255, while #80102030 gives the same colour with a 0x80.
  uint8_t parts[4] = {255, 0, 0, 0};
  const size_t first = text.size() == 8 ? 0 : 1;
  for (size_t i = 0; i * 2 < text.size(); ++i) {
    parts[first + i] = static_cast<uint8_t>(std::stoul(std::string(text.substr(i * 2, 2)), nullptr, 16));
  }
  return {parts[1], parts[2], parts[3], parts[0]};
}

// An empty string means no colour key. Any alpha given in the text is dropped.
ColorKey ParseColorKey(std::string_view text) {
  if (text.empty()) return {};
  const MapColor color = ParseMapColor(text, "transparent colour");
  return {true, color.r, color.g, color.b};
}

// Any other text, including an empty string, throws.
MapOrientation ParseOrientation(std::string_view text) {
  if (text == "orthogonal") return MapOrientation::Orthogonal;
  if (text == "isometric") return MapOrientation::Isometric;
  throw MapFormatError("unsupported orientation \"" + std::string(text) +
                       "\": maps must be orthogonal or isometric");
}

// Both an empty string and "unspecified" give Unspecified. Matching is exact and case-sensitive.
ObjectAlignment ParseObjectAlignment(std::string_view text) {
  static constexpr std::pair<std::string_view, ObjectAlignment> kNames[] = {
      {"", ObjectAlignment::Unspecified},        {"unspecified", ObjectAlignment::Unspecified},
      {"topleft", ObjectAlignment::TopLeft},     {"top", ObjectAlignment::Top},
      {"topright", ObjectAlignment::TopRight},   {"left", ObjectAlignment::Left},
      {"center", ObjectAlignment::Center},       {"right", ObjectAlignment::Right},
      {"bottomleft", ObjectAlignment::BottomLeft}, {"bottom", ObjectAlignment::Bottom},
      {"bottomright", ObjectAlignment::BottomRight}};
  for (const auto& [name, alignment] : kNames) {
    if (name == text) return alignment;
  }
  throw MapFormatError("unknown object alignment \"" + std::string(text) + "\"");
}

// A missing or empty type means string.
PropertyKind ParsePropertyKind(std::string_view text) {
  if (text.empty() || text == "string") return PropertyKind::String;
  if (text == "int") return PropertyKind::Int;
  if (text == "float") return PropertyKind::Float;
  if (text == "bool") return PropertyKind::Bool;
  if (text == "color") return PropertyKind::Color;
  if (text == "file") return PropertyKind::File;
  if (text == "object") return PropertyKind::Object;
  if (text == "class") return PropertyKind::Class;
  throw MapFormatError("unknown property type \"" + std::string(text) + "\"");
}

// Charges a layer's cell count to parse.cells_left, the budget shared by every tile layer of one
// map, so many small layers cannot together exceed it. Negative sizes throw first. Each side is
// capped at 2^30, so the product fits in uint64.
void TakeCells(MapParse& parse, int64_t width, int64_t height, const std::string& layer) {
  if (width < 0 || height < 0) throw MapFormatError("layer \"" + layer + "\" has a negative size");
  const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (width > int64_t{1} << 30 || height > int64_t{1} << 30 || cells > parse.cells_left) {
    throw MapFormatError("the map is too large: its tile layers may hold at most " +
                         std::to_string(kMaxMapCells) + " tiles in all");
  }
  parse.cells_left -= cells;
}

// Returns the value narrowed to int, so the high bound passed in must fit in an int for the result
// to be exact.
int CheckRange(int64_t value, int64_t low, int64_t high, const char* what) {
  if (value < low || value > high) {
    throw MapFormatError(std::string(what) + " " + std::to_string(value) + " is outside " +
                         std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<int>(value);
}

// Any other extension, including .tmj, .tsj and .json, goes to the JSON readers.
bool IsXmlMapFile(std::string_view path) {
  const std::string extension = LowerExtension(path);
  return extension == ".tmx" || extension == ".tsx" || extension == ".tx";
}

// Reads the file, charges its size to parse.bytes_left, then parses it by extension. Any format
// error is rethrown with the tileset's path in front, so the map-level message names the file that
// failed.
Tileset ReadTilesetFile(MapParse& parse, const std::string& path, uint32_t first_gid) {
  const std::optional<std::string> text = parse.read_file(path);
  if (!text) throw MapFormatError("its tileset " + path + " is missing");
  if (text->size() > parse.bytes_left) throw MapFormatError("its tilesets are too large in all");
  parse.bytes_left -= text->size();
  Tileset tileset;
  tileset.first_gid = first_gid;
  tileset.source = path;
  try {
    if (IsXmlMapFile(path)) {
      ReadTsxTileset(parse, path, *text, tileset);
    } else {
      ReadJsonTileset(parse, path, *text, tileset);
    }
  } catch (const MapFormatError& error) {
    throw MapFormatError("tileset " + path + ": " + error.what());
  }
  return tileset;
}

namespace {
// A template numbers its tile through its own reference to a tileset file;
// the map numbers that file's tiles from its own first id.
uint32_t MapGidOfTemplateTile(const MapParse& parse, uint32_t gid, const TemplateTileset& tileset) {
  // The map tileset is matched by its resolved source path. The local index must be below
  // tile_count when that is known, and the shifted gid must stay within kGidMask.
  const uint32_t id = gid & kGidMask;
  const auto same = std::find_if(parse.map->tilesets.begin(), parse.map->tilesets.end(),
                                 [&](const Tileset& candidate) { return candidate.source == tileset.source; });
  if (tileset.source.empty() || same == parse.map->tilesets.end()) {
    throw MapFormatError("its tile is in a tileset the map does not name");
  }
  if (id < tileset.first_gid || (same->tile_count > 0 && id - tileset.first_gid >= uint32_t(same->tile_count)) ||
      id - tileset.first_gid > kGidMask - same->first_gid) {
    throw MapFormatError("its tile id " + std::to_string(id) + " is not in its tileset");
  }
  // For example, a template that names tile 5 in a tileset it numbers from 1, with the map
  // numbering that file from 100, gets map gid 104, with the original flag bits kept.
  return (same->first_gid + (id - tileset.first_gid)) | (gid & ~kGidMask);
}
}  // namespace

// Caches by resolved path: the first request loads the template, and later requests return the
// stored object or null. A failed load leaves the entry empty and adds a single warning, so it is
// neither retried nor warned about again. Returned pointers point into parse.templates.
const MapObject* ObjectTemplate(MapParse& parse, const std::string& from, std::string_view reference) {
  const std::string path = ResolveMapPath(from, reference);
  auto [entry, fresh] = parse.templates.try_emplace(path);
  if (!fresh) return entry->second ? &*entry->second : nullptr;
  try {
    const std::optional<std::string> text = parse.read_file(path);
    if (!text) throw MapFormatError("it is missing");
    if (text->size() > parse.bytes_left) throw MapFormatError("the files the map names are too large in all");
    parse.bytes_left -= text->size();
    MapObject object;
    TemplateTileset tileset;
    if (IsXmlMapFile(path)) {
      ReadTxTemplate(path, *text, object, tileset);
    } else {
      ReadJsonTemplate(path, *text, object, tileset);
    }
    // The template's gid is rewritten into the map's numbering, so objects built on it need no
    // further conversion.
    if (object.gid != 0) object.gid = MapGidOfTemplateTile(parse, object.gid, tileset);
    entry->second = std::move(object);
  } catch (const MapFormatError& error) {
    parse.warnings.push_back("the object template " + path + " cannot be used (" + error.what() +
                             "); the objects made from it keep only their own fields");
  }
  return entry->second ? &*entry->second : nullptr;
}

// A property with the same name replaces the existing one in place, keeping the base order; new
// names are appended. If own holds duplicates, the later one wins.
void OverrideProperties(MapProperties& properties, MapProperties own) {
  for (MapProperty& property : own) {
    const auto same = std::find_if(properties.begin(), properties.end(),
                                   [&](const MapProperty& kept) { return kept.name == property.name; });
    if (same != properties.end()) {
      *same = std::move(property);
    } else {
      properties.push_back(std::move(property));
    }
  }
}

void FinishTileset(MapParse& parse, Tileset& tileset, const std::string& path) {
  // An image collection skips every check below, including the tile-size checks.
  if (tileset.image.empty()) return;  // an image collection: each tile has its own
  if (tileset.image_width <= 0 || tileset.image_height <= 0) {
    // Older tilesets leave the size to the image itself.
    const std::optional<ImageSize> size = parse.image_size(tileset.image);
    if (!size) throw MapFormatError("the image " + tileset.image + " of tileset \"" + tileset.name + "\" cannot be read");
    tileset.image_width = size->width;
    tileset.image_height = size->height;
  }
  CheckRange(tileset.tile_width, 1, 1 << 16, "tile width");
  CheckRange(tileset.tile_height, 1, 1 << 16, "tile height");
  CheckRange(tileset.spacing, 0, 1 << 16, "spacing");
  CheckRange(tileset.margin, 0, 1 << 16, "margin");
  // For example, an image 100 wide with margin 2, spacing 1 and tiles 16 wide gives (100 - 4 + 1)
  // / 17 = 5 columns; rows are derived the same way.
  if (tileset.columns <= 0 && tileset.image_width > 0) {
    tileset.columns = (tileset.image_width - 2 * tileset.margin + tileset.spacing) /
                      (tileset.tile_width + tileset.spacing);
  }
  if (tileset.tile_count <= 0 && tileset.image_height > 0 && tileset.columns > 0) {
    const int rows = (tileset.image_height - 2 * tileset.margin + tileset.spacing) /
                     (tileset.tile_height + tileset.spacing);
    tileset.tile_count = std::max(rows, 0) * tileset.columns;
  }
  // The tileset must end up with positive columns and tile count, whether given or derived.
  if (tileset.columns <= 0 || tileset.tile_count <= 0) {
    throw MapFormatError("tileset \"" + tileset.name + "\" in " + path + " says neither its columns and tile count nor its image size");
  }
}

MapReadResult ReadTileMap(const std::string& path, const MapFileReader& read_file,
                          const ImageSizeReader& image_size) {
  MapReadResult result;
  // Warnings are collected straight into result.warnings, so those raised before an error survive
  // it.
  MapParse parse{read_file, image_size, result.warnings};
  parse.map = &result.map;
  try {
    const std::optional<std::string> text = read_file(path);
    if (!text) throw MapFormatError("cannot read the file");
    if (IsXmlMapFile(path)) {
      ReadTmxMap(parse, path, *text, result.map);
    } else {
      ReadJsonMap(parse, path, *text, result.map);
    }
    // Sorting happens after every tileset is read and before ClearUnknownGids, which looks
    // tilesets up by gid.
    std::sort(result.map.tilesets.begin(), result.map.tilesets.end(),
                     [](const Tileset& a, const Tileset& b) { return a.first_gid < b.first_gid; });
    for (Tileset& tileset : result.map.tilesets) {
      std::sort(tileset.tiles.begin(), tileset.tiles.end(),
                [](const TileInfo& a, const TileInfo& b) { return a.id < b.id; });
    }
    ClearUnknownGids(result.map, result.warnings);
    ListTileObjects(result.map);
  } catch (const MapFormatError& error) {
    // On any format error the partial map is discarded, while the warnings gathered so far stay.
    result.map = TileMap{};
    result.error = error.what();
  }
  return result;
}

std::optional<std::string> ReadMapFile(const std::string& path) {
  std::string text;
  // A file larger than kMaxMapFileBytes is reported exactly like a missing one.
  if (!ReadGameFile(path, text) || text.size() > kMaxMapFileBytes) return std::nullopt;
  return text;
}
