/*
 * Looks up tiles by gid. TilesetOfGid binary-searches the map's tilesets by first_gid and then
 * checks that the chosen tileset really holds the tile. For image collections it asks
 * FindTileInfo, which binary-searches the tileset's tiles by local id.
 */
#include "tilemap/tile_map.h"

#include <algorithm>

const Tileset* TilesetOfGid(const TileMap& map, uint32_t gid) {
  gid &= kGidMask;
  if (gid == 0) return nullptr;
  // Tilesets are sorted by first gid; the last one starting at or before gid.
  auto after = std::upper_bound(map.tilesets.begin(), map.tilesets.end(), gid,
                                [](uint32_t id, const Tileset& t) { return id < t.first_gid; });
  if (after == map.tilesets.begin()) return nullptr;
  const Tileset& tileset = *(after - 1);
  const uint32_t local = gid - tileset.first_gid;
  // In a single-image tileset, a local id at or past tile_count belongs to no tileset.
  if (!tileset.image.empty()) return local < static_cast<uint32_t>(tileset.tile_count) ? &tileset : nullptr;
  const TileInfo* info = FindTileInfo(tileset, local);
  // An image-collection tile counts only if its entry names an image.
  return info != nullptr && !info->image.empty() ? &tileset : nullptr;
}

const TileInfo* FindTileInfo(const Tileset& tileset, uint32_t id) {
  auto it = std::lower_bound(tileset.tiles.begin(), tileset.tiles.end(), id,
                             [](const TileInfo& t, uint32_t wanted) { return t.id < wanted; });
  return it != tileset.tiles.end() && it->id == id ? &*it : nullptr;
}
