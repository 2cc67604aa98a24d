/*
 * Cell reads and writes go through Inside, which rejects non-tile layers and points outside the
 * layer's rectangle at its origin, and CellIndex, which turns a point into a row-major offset into
 * `cells`. Positions convert between world units and map pixels by kPixelsPerUnit. CellCorner
 * gives a cell's corner in pixels, TileToWorld scales it down, and WorldToTile inverts CellCorner
 * with flooring.
 */
#include "tilemap/map_access.h"

#include <cmath>

#include "base/numbers.h"

namespace {
bool Inside(const MapLayer& layer, int64_t column, int64_t row) {
  // The right-hand sums are taken in 64 bits; origin_x -2 with width 5 admits columns -2 to 2.
  return layer.kind == LayerKind::Tiles && column >= layer.origin_x && row >= layer.origin_y &&
         column < int64_t{layer.origin_x} + layer.width && row < int64_t{layer.origin_y} + layer.height;
}

size_t CellIndex(const MapLayer& layer, int64_t column, int64_t row) {
  // Inside has made both differences non-negative. Origin (0, 0), width 10: cell (3, 2) is at 2 *
  // 10 + 3 = 23.
  return static_cast<size_t>(row - layer.origin_y) * static_cast<size_t>(layer.width) +
         static_cast<size_t>(column - layer.origin_x);
}
}  // namespace

MapLayer* FindMapLayer(TileMap& map, std::string_view name) {
  for (MapLayer& layer : map.layers) {
    if (layer.name == name) return &layer;
  }
  return nullptr;
}

uint32_t MapCellAt(const MapLayer& layer, int64_t column, int64_t row) {
  // A point off the layer, or a non-tile layer, reads as 0 just like an empty cell.
  return Inside(layer, column, row) ? layer.cells[CellIndex(layer, column, row)] : 0;
}

bool SetMapCell(MapLayer& layer, int64_t column, int64_t row, uint32_t cell) {
  if (!Inside(layer, column, row)) return false;
  layer.cells[CellIndex(layer, column, row)] = cell;
  return true;
}

void MapPixelSize(const TileMap& map, float& width, float& height) {
  if (map.orientation == MapOrientation::Isometric) {
    // A 4 x 2 map of 64 x 32 tiles spans (4 + 2) * 64 / 2 = 192 by (4 + 2) * 32 / 2 = 96 pixels.
    width = static_cast<float>(map.width + map.height) * static_cast<float>(map.tile_width) * 0.5f;
    height = static_cast<float>(map.width + map.height) * static_cast<float>(map.tile_height) * 0.5f;
    return;
  }
  width = static_cast<float>(map.width) * static_cast<float>(map.tile_width);
  height = static_cast<float>(map.height) * static_cast<float>(map.tile_height);
}

void WorldToTile(const TileMap& map, float x, float y, int64_t& column, int64_t& row) {
  const double px = static_cast<double>(x) * kPixelsPerUnit;
  const double py = static_cast<double>(y) * kPixelsPerUnit;
  const double tw = map.tile_width, th = map.tile_height;
  if (map.orientation == MapOrientation::Isometric) {
    // The diamond of cell (0, 0) has its top corner at (height * tw / 2, 0).
    const double sx = (px - map.height * tw * 0.5) / tw;
    const double sy = py / th;
    // floor, not truncation: -0.5 becomes -1, not 0.
    column = static_cast<int64_t>(std::floor(sy + sx));
    row = static_cast<int64_t>(std::floor(sy - sx));
    return;
  }
  column = static_cast<int64_t>(std::floor(px / tw));
  row = static_cast<int64_t>(std::floor(py / th));
}

void CellCorner(const TileMap& map, int64_t column, int64_t row, double& x, double& y) {
  const double tw = map.tile_width, th = map.tile_height;
  x = static_cast<double>(column) * tw;
  y = static_cast<double>(row) * th;
  if (map.orientation == MapOrientation::Isometric) {
    // Isometric maps replace the orthogonal values computed above.
    x = map.height * tw * 0.5 + static_cast<double>(column - row) * tw * 0.5;
    y = static_cast<double>(column + row) * th * 0.5;
  }
}

void TileToWorld(const TileMap& map, int64_t column, int64_t row, double& x, double& y) {
  CellCorner(map, column, row, x, y);
  x /= kPixelsPerUnit;
  y /= kPixelsPerUnit;
}
