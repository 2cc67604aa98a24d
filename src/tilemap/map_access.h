#pragma once
// Reading and editing a loaded map by layer, cell and position. Positions are
// world units (100 pixels each) with the map's top-left corner at world
// (0, 0), as Draw places it at (0, 0); columns and rows count from 0 as in
// Tiled.
#include <cstdint>
#include <string_view>

#include "tilemap/tile_map.h"

// The layer named `name` (the first one, when names repeat), or null.
MapLayer* FindMapLayer(TileMap& map, std::string_view name);

// The cell of a tile layer at (column, row), flip flags included; 0 for an
// empty cell or one outside the layer.
uint32_t MapCellAt(const MapLayer& layer, int64_t column, int64_t row);
// False when (column, row) lies outside the layer.
bool SetMapCell(MapLayer& layer, int64_t column, int64_t row, uint32_t cell);

// The map's size in pixels: the rectangle Draw covers (orthogonal: columns x
// tile width; isometric: the diamond's bounding box).
void MapPixelSize(const TileMap& map, float& width, float& height);

// The cell under world point (x, y), which may lie outside the map (floored,
// so negative positions give negative cells).
void WorldToTile(const TileMap& map, float x, float y, int64_t& column, int64_t& row);
// The world point of a cell's top-left corner (isometric: its diamond's top
// corner).
void TileToWorld(const TileMap& map, int64_t column, int64_t row, double& x, double& y);
// The same point in map pixels. Grid lines map to straight lines, so the
// corners of a block of cells are those of its outline (isometric: a
// parallelogram).
void CellCorner(const TileMap& map, int64_t column, int64_t row, double& x, double& y);
