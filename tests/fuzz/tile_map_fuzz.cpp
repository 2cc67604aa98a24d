// The map reader on any bytes, as a TMX or a JSON map (the first byte
// chooses) whose tileset and object template files, whatever they are named,
// hold the same bytes: it answers within the bounds of tile_map.h, every grid
// it gives is whole, every tile object it lists for drawing is one of its
// layer's, and the collision shapes of its tile layers stay within their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tilemap/map_colliders.h"
#include "tilemap/tile_map_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = data[0] & 1 ? "resources/maps/fuzz.tmx" : "resources/maps/fuzz.tmj";
  const MapReadResult result = ReadTileMap(
      path, [&](const std::string&) -> std::optional<std::string> { return text; },
      [](const std::string&) -> std::optional<ImageSize> { return ImageSize{64, 48}; });
  if (!result.error.empty() && !result.map.layers.empty()) __builtin_trap();
  uint64_t cells = 0;
  for (const MapLayer& layer : result.map.layers) {
    if (layer.cells.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height) &&
        layer.kind == LayerKind::Tiles) {
      __builtin_trap();
    }
    for (uint32_t cell : layer.cells) {
      if (cell != 0 && TilesetOfGid(result.map, cell) == nullptr) __builtin_trap();
    }
    for (uint32_t index : layer.tile_objects) {
      if (index >= layer.objects.size() || layer.objects[index].shape != ObjectShape::Tile) __builtin_trap();
    }
    cells += layer.cells.size();
  }
  if (cells > kMaxMapCells) __builtin_trap();
  std::vector<ColliderShape> shapes;
  for (const MapLayer& layer : result.map.layers) {
    if (layer.kind != LayerKind::Tiles) continue;
    const bool made = LayerColliders(result.map, layer, shapes).empty();
    if (shapes.size() > (made ? kMaxLayerColliders : 0)) __builtin_trap();
    for (const ColliderShape& shape : shapes) {
      if (!shape.circle && (shape.point_count < 3 || shape.point_count > kMaxColliderPoints)) __builtin_trap();
    }
  }
  return 0;
}
