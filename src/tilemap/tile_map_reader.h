#pragma once
// Reads a Tiled map and the tilesets it names into a TileMap.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tilemap/tile_map.h"

// The text of the file at `path` (from the game folder), or nothing when it
// cannot be read. Files larger than kMaxMapFileBytes count as unreadable.
using MapFileReader = std::function<std::optional<std::string>(const std::string& path)>;
// The width and height in pixels of the image at `path`, or nothing. Asked
// only for tileset images whose size the tileset does not say.
struct ImageSize {
  int width = 0, height = 0;
};
using ImageSizeReader = std::function<std::optional<ImageSize>(const std::string& path)>;

struct MapReadResult {
  TileMap map;
  std::string error;                  // empty when the map can be used
  std::vector<std::string> warnings;  // problems the map was read past
};

// Reads the map at `path` (.tmj, .json or .tmx): its form by extension, every
// file it names through `read_file`. Never throws; memory stays within the
// bounds of tile_map.h.
MapReadResult ReadTileMap(const std::string& path, const MapFileReader& read_file,
                          const ImageSizeReader& image_size);

// A game file for ReadTileMap: a regular file of at most kMaxMapFileBytes.
std::optional<std::string> ReadMapFile(const std::string& path);
