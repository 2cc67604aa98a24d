#pragma once
// The collision shapes of a tile layer, as plain records for the physics
// layer to build: each tile's shapes from Tiled's tile collision editor placed
// where the tile is drawn (flips and turns included), and the filled cells of
// tiles without shapes merged into rectangles (of cells). Map pixels, from the map's
// top-left corner (as Draw places the map at its x, y), y downwards.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tilemap/tile_map.h"

// A convex polygon holds at most this many points: what the physics library
// takes in one shape. Larger or concave polygons are cut into triangles.
inline constexpr int kMaxColliderPoints = 8;
// Polygons of the collision editor with more points than this are skipped.
inline constexpr size_t kMaxColliderPolygonPoints = 64;
// One layer makes at most this many shapes.
inline constexpr size_t kMaxLayerColliders = size_t{1} << 20;

struct ColliderShape {
  bool circle = false;
  // Circles.
  float center_x = 0, center_y = 0, radius = 0;
  // Convex polygons, 3 to kMaxColliderPoints points.
  int point_count = 0;
  MapPoint points[kMaxColliderPoints];
};

// A rectangle of whole cells: columns [column, column + columns), rows likewise.
struct CellRect {
  int64_t column = 0, row = 0, columns = 0, rows = 0;
};

// Merges the marked cells of a `width` x `height` grid (row by row) into
// rectangles: runs along each row first, then runs of equal span in the rows
// below joined into one. Every marked cell lies in exactly one rectangle.
std::vector<CellRect> MergeCells(const std::vector<bool>& marked, int64_t width, int64_t height);

// A simple polygon (either winding, no repeated closing point) as convex
// pieces: itself when it is convex and small enough, else triangles. Nothing
// for fewer than 3 points or more than kMaxColliderPolygonPoints.
std::vector<ColliderShape> ConvexPieces(const std::vector<MapPoint>& polygon);

// The shapes of one collision object of a tile, in the tile image's pixels,
// placed for a cell whose flags (kFlipHorizontal...) are `flips` and whose
// image's top-left corner lands at (left, top). `image_width` and
// `image_height` are the tile image's size before any turn. Rectangles and
// polygons keep their rotation; an ellipse is a circle when its sides are
// equal, else an octagon inscribed in it; points, polylines and text make
// nothing.
std::vector<ColliderShape> PlaceTileShape(const MapObject& shape, uint32_t flips, int image_width,
                                          int image_height, float left, float top);

// Every shape of a tile layer, the layer's offset included: "" when they are
// all in `shapes`, else why there are none (the layer would make more than
// kMaxLayerColliders shapes; `shapes` is then left empty). In an isometric map
// a filled cell is its diamond, and merged cells a parallelogram.
std::string LayerColliders(const TileMap& map, const MapLayer& layer, std::vector<ColliderShape>& shapes);
