/*
 * Loads each map once by name and keeps it in a process-wide table of owned pointers, so a
 * returned TileMap* stays valid until ClearMapCache. On a miss, LoadMap takes the first regular
 * file among kMapForms and reads it. It then checks that every image the map names exists, records
 * the name and path, and stores the result. Any failure calls ExitWithMessage; the code after
 * those calls relies on them not returning.
 */
#include "tilemap/map_cache.h"

#include <iostream>
#include <memory>
#include <unordered_map>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/game_files.h"

namespace {
// Not bounded: one map per name the game uses. Each map keeps its address.
struct MapCache {
  std::unordered_map<std::string, std::unique_ptr<TileMap>> maps;
};
MapCache cache;

// The first image the map names that is no readable file, or null.
const std::string* MissingImage(const TileMap& map) {
  // An empty name means no image; a path that exists but is not a regular file, such as a folder,
  // counts as missing.
  const auto missing = [](const std::string& image) { return !image.empty() && GameFileKindOf(image) != GameFileKind::kRegularFile; };
  for (const Tileset& tileset : map.tilesets) {
    if (missing(tileset.image)) return &tileset.image;
    for (const TileInfo& tile : tileset.tiles) {
      if (missing(tile.image)) return &tile.image;
    }
  }
  for (const MapLayer& layer : map.layers) {
    if (missing(layer.image)) return &layer.image;
  }
  return nullptr;
}

std::vector<std::string> MapNames() {
  std::vector<std::string> names;
  // Names from every form in order, for the "did you mean" note only; repeats across forms are
  // kept.
  for (const GameFolder::ResourceFolder& form : GameFolder::kMapForms) {
    for (std::string& name : GameFolder::ResourceNames(form)) names.push_back(std::move(name));
  }
  return names;
}
}  // namespace

TileMap* LoadMap(std::string_view name, const ImageSizeReader& image_size) {
  const std::string key(name);
  // A hit returns before any file check, so the cached map, with its SetTile edits, wins over the
  // file.
  if (auto found = cache.maps.find(key); found != cache.maps.end()) return found->second.get();
  std::string path;
  for (const GameFolder::ResourceFolder& form : GameFolder::kMapForms) {
    const std::string candidate = GameFolder::ResourcePath(form, name);
    if (GameFileKindOf(candidate) == GameFileKind::kRegularFile) {
      path = candidate;
      break;
    }
  }
  // An empty name or one with ".." is reported as missing even when a file was found.
  if (path.empty() || name.empty() || name.find("..") != std::string_view::npos) {
    ExitWithMessage("error: map " + key + " is missing", "note: " + MissingNameNote("map", name, MapNames()));
  }
  MapReadResult result = ReadTileMap(path, ReadMapFile, image_size);
  if (result.error.empty()) {
    // Images are checked only when the read itself succeeded, so one error is reported.
    if (const std::string* image = MissingImage(result.map)) result.error = "its image " + *image + " is missing";
  }
  if (!result.error.empty()) ExitWithMessage("error: map " + path + ": " + result.error + "\n");
  for (const std::string& warning : result.warnings) std::cerr << "warning: map " << path << ": " << warning << "\n";
  result.map.name = key;
  result.map.path = path;
  // The earlier lookup missed, so emplace always inserts here.
  return cache.maps.emplace(key, std::make_unique<TileMap>(std::move(result.map))).first->second.get();
}

// Invalidates every pointer LoadMap has returned.
void ClearMapCache() { cache.maps.clear(); }
