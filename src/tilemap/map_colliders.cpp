/*
 * Builds a tile layer's collision shapes in map pixels. LayerColliders walks the cells. Each
 * collision object of a tile goes through PlaceTileShape, which turns, moves, flips and offsets
 * its outline, then through ConvexPieces, which keeps a small convex polygon whole or clips it
 * into triangles. Cells whose tile has no collision shapes are marked, and MergeCells joins them
 * into rectangles whose four corners become polygons. AddPiece caps the count: the first overflow
 * records a problem, later pieces are dropped, and the layer then returns no shapes.
 */
#include "tilemap/map_colliders.h"

#include <cmath>
#include <utility>

#include "base/numbers.h"
#include "tilemap/map_access.h"

namespace {
// Points of the octagon that stands for an ellipse that is not a circle.
constexpr int kEllipsePoints = 8;
constexpr float kTwoPi = 6.2831853f;

// The sign tells which way o→a→b turns, and it is zero when the points are collinear. For example,
// o(0,0), a(1,0), b(1,1) gives 1·1 − 0·1 = 1.
float Cross(MapPoint o, MapPoint a, MapPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum in doubles. `j = i++` pairs each point with the one before it, starting with the
// last point, so `points` must not be empty. For the square (0,0),(1,0),(1,1),(0,1) the terms are
// 0, 0, 1 and 1, which gives an area of 1.
double SignedArea(const std::vector<MapPoint>& points) {
  double area = 0;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    area += static_cast<double>(points[j].x) * points[i].y - static_cast<double>(points[i].x) * points[j].y;
  }
  return area * 0.5;
}

// `count` must not exceed kMaxColliderPoints, the size of the fixed `points` array.
ColliderShape Polygon(const MapPoint* points, int count) {
  ColliderShape shape;
  shape.point_count = count;
  for (int i = 0; i < count; ++i) shape.points[i] = points[i];
  return shape;
}

// Collinear corners (cross 0) still count as convex; only a turn against `winding` fails the test.
bool IsConvex(const std::vector<MapPoint>& points, float winding) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    if (Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]) * winding < 0) return false;
  }
  return true;
}

// Points on an edge count as inside, so a vertex touching an ear's edge blocks that cut.
bool InTriangle(MapPoint p, MapPoint a, MapPoint b, MapPoint c, float winding) {
  return Cross(a, b, p) * winding >= 0 && Cross(b, c, p) * winding >= 0 && Cross(c, a, p) * winding >= 0;
}

// Ear clipping: cut off a convex corner holding no other point until a
// triangle is left. A polygon that crosses itself may run out of ears; what is
// left then makes nothing.
void Triangulate(std::vector<MapPoint> points, float winding, std::vector<ColliderShape>& pieces) {
  // Each cut removes one vertex, so the loop ends at three points or on a full pass that finds no
  // ear.
  while (points.size() > 3) {
    bool cut = false;
    for (size_t i = 0; i < points.size() && !cut; ++i) {
      const size_t n = points.size();
      const MapPoint a = points[(i + n - 1) % n], b = points[i], c = points[(i + 1) % n];
      // Reflex and straight corners are skipped, so every cut triangle has nonzero area.
      if (Cross(a, b, c) * winding <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        // Only the ear's own three indices are skipped; a duplicate of one of its corners
        // elsewhere still blocks the cut.
        if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
        empty = !InTriangle(points[j], a, b, c, winding);
      }
      if (!empty) continue;
      const MapPoint triangle[3] = {a, b, c};
      pieces.push_back(Polygon(triangle, 3));
      // Removing the tip `b` makes `a` and `c` neighbours for the next pass.
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    // Triangles already cut are kept; the uncut remainder makes nothing.
    if (!cut) return;
  }
  // The last triangle is kept only if it turns the polygon's way.
  if (Cross(points[0], points[1], points[2]) * winding > 0) pieces.push_back(Polygon(points.data(), 3));
}

// Tiled turns an object clockwise (y down) about its position.
MapPoint Turned(MapPoint p, float degrees) {
  // Exact zero skips the trigonometry, so unturned shapes keep their coordinates exactly. With 90
  // degrees, (1,0) becomes (0,1): right turns to down.
  if (degrees == 0) return p;
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians), s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// A point of the tile image as the cell shows it: the anti-diagonal flip
// first (which swaps the image's sides), then the horizontal and vertical
// ones, as the tile is drawn.
MapPoint Flipped(MapPoint p, uint32_t flips, float width, float height) {
  // Example for a 32×16 image: (4,10) becomes (10,4) with the width now 16, and a horizontal flip
  // then gives x = 16 − 10 = 6.
  if (flips & kFlipDiagonal) {
    std::swap(p.x, p.y);
    std::swap(width, height);
  }
  if (flips & kFlipHorizontal) p.x = width - p.x;
  if (flips & kFlipVertical) p.y = height - p.y;
  return p;
}

void AddPiece(std::vector<ColliderShape>& shapes, const ColliderShape& piece, std::string& problem,
              const std::string& layer) {
  // The first problem sticks; every later piece is ignored.
  if (!problem.empty()) return;
  if (shapes.size() >= kMaxLayerColliders) {
    problem = "layer \"" + layer + "\" would make more than " + std::to_string(kMaxLayerColliders) +
              " collider shapes";
    return;
  }
  shapes.push_back(piece);
}
}  // namespace

std::vector<CellRect> MergeCells(const std::vector<bool>& marked, int64_t width, int64_t height) {
  std::vector<CellRect> done;
  // Rectangles still growing downwards, by first column; each row's runs
  // either continue one of equal span or open their own.
  std::vector<CellRect> open, next;
  // The extra pass at row == height finds no runs, so every rectangle still open is closed.
  for (int64_t row = 0; row <= height; ++row) {
    next.clear();
    size_t o = 0;
    // `row < height` keeps the final pass from reading `marked`, which must hold width × height
    // entries.
    for (int64_t column = 0; row < height && column < width;) {
      if (!marked[static_cast<size_t>(row * width + column)]) {
        ++column;
        continue;
      }
      const int64_t first = column;
      while (column < width && marked[static_cast<size_t>(row * width + column)]) ++column;
      while (o < open.size() && open[o].column < first) done.push_back(open[o++]);
      // Only an exact match of column and span grows a rectangle. For example, "XX." over "XXX"
      // gives two rectangles; the unmatched open one is closed by a later run or by the loop
      // below.
      if (o < open.size() && open[o].column == first && open[o].columns == column - first) {
        CellRect grown = open[o++];
        ++grown.rows;
        next.push_back(grown);
      } else {
        next.push_back({first, row, column - first, 1});
      }
    }
    while (o < open.size()) done.push_back(open[o++]);
    // Swapping reuses `next`'s storage for the following row.
    std::swap(open, next);
  }
  return done;
}

std::vector<ColliderShape> ConvexPieces(const std::vector<MapPoint>& polygon) {
  std::vector<ColliderShape> pieces;
  // Oversized input is refused before any copying.
  if (polygon.size() > kMaxColliderPolygonPoints) return pieces;
  std::vector<MapPoint> points;
  for (const MapPoint& p : polygon) {
    // Consecutive repeats would make zero-length edges and degenerate corners.
    if (points.empty() || p.x != points.back().x || p.y != points.back().y) points.push_back(p);
  }
  // Drops closing points that repeat the first point.
  while (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y) {
    points.pop_back();
  }
  if (points.size() < 3) return pieces;
  const double area = SignedArea(points);
  // Collinear or fully degenerate outlines make nothing.
  if (area == 0) return pieces;
  const float winding = area > 0 ? 1.0f : -1.0f;
  // A convex polygon stays whole only if it fits ColliderShape's array; a larger convex one is
  // triangulated too.
  if (points.size() <= static_cast<size_t>(kMaxColliderPoints) && IsConvex(points, winding)) {
    pieces.push_back(Polygon(points.data(), static_cast<int>(points.size())));
    return pieces;
  }
  Triangulate(std::move(points), winding, pieces);
  return pieces;
}

std::vector<ColliderShape> PlaceTileShape(const MapObject& shape, uint32_t flips, int image_width,
                                          int image_height, float left, float top) {
  const float w = static_cast<float>(image_width), h = static_cast<float>(image_height);
  // Order: turn about the object's position, move by (x, y), flip within the image, then shift to
  // (left, top).
  const auto place = [&](MapPoint local) {
    const MapPoint turned = Turned(local, shape.rotation);
    const MapPoint p = Flipped({shape.x + turned.x, shape.y + turned.y}, flips, w, h);
    return MapPoint{left + p.x, top + p.y};
  };
  std::vector<MapPoint> outline;
  switch (shape.shape) {
    case ObjectShape::Rectangle:
      // The negated form also rejects a NaN size.
      if (!(shape.width > 0 && shape.height > 0)) return {};
      outline = {{0, 0}, {shape.width, 0}, {shape.width, shape.height}, {0, shape.height}};
      break;
    case ObjectShape::Ellipse:
      if (!(shape.width > 0 && shape.height > 0)) return {};
      // A circle takes its radius from the width; turns and flips move only its centre.
      if (shape.width == shape.height) {
        ColliderShape circle;
        circle.circle = true;
        const MapPoint center = place({shape.width * 0.5f, shape.height * 0.5f});
        circle.center_x = center.x;
        circle.center_y = center.y;
        circle.radius = shape.width * 0.5f;
        return {circle};
      }
      // Example: i = 0 gives (width, height/2) and i = 2 gives (width/2, height). The points run
      // clockwise on screen.
      for (int i = 0; i < kEllipsePoints; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / kEllipsePoints;
        outline.push_back({shape.width * 0.5f * (1 + std::cos(angle)), shape.height * 0.5f * (1 + std::sin(angle))});
      }
      break;
    case ObjectShape::Polygon:
      outline = shape.points;
      break;
    default:
      return {};
  }
  // Checked before placing so oversized outlines cost no trigonometry.
  if (outline.size() > kMaxColliderPolygonPoints) return {};
  for (MapPoint& p : outline) p = place(p);
  return ConvexPieces(outline);
}

std::string LayerColliders(const TileMap& map, const MapLayer& layer, std::vector<ColliderShape>& shapes) {
  // Cleared first, so `shapes` never keeps results from an earlier call.
  shapes.clear();
  // A non-tile or empty layer gives no shapes and no problem.
  if (layer.kind != LayerKind::Tiles || layer.cells.empty()) return "";
  // A cell corner in map pixels, the layer's offset included.
  const auto corner = [&](int64_t column, int64_t row) {
    double x = 0, y = 0;
    CellCorner(map, layer.origin_x + column, layer.origin_y + row, x, y);
    return MapPoint{static_cast<float>(x) + layer.offset_x, static_cast<float>(y) + layer.offset_y};
  };
  const bool isometric = map.orientation == MapOrientation::Isometric;
  const float half_width = static_cast<float>(map.tile_width) * 0.5f, th = static_cast<float>(map.tile_height);
  std::string problem;
  // Cells of tiles without shapes, merged below.
  std::vector<bool> filled(layer.cells.size(), false);
  for (int64_t row = 0; row < layer.height && problem.empty(); ++row) {
    for (int64_t column = 0; column < layer.width && problem.empty(); ++column) {
      const size_t index = static_cast<size_t>(row * layer.width + column);
      const uint32_t cell = layer.cells[index];
      const Tileset* tileset = TilesetOfGid(map, cell);
      // Empty cells and gids that no tileset holds are neither shaped nor filled.
      if (tileset == nullptr) continue;
      // The masked gid minus first_gid is the tile's local id.
      const TileInfo* info = FindTileInfo(*tileset, (cell & kGidMask) - tileset->first_gid);
      if (info == nullptr || info->collision.empty()) {
        filled[index] = true;
        continue;
      }
      // Where the tile's image is drawn: its bottom-left corner on its cell's
      // (isometric: on the bottom-left corner of the diamond's bounding box).
      const bool image = !tileset->image.empty();
      const int image_width = image ? tileset->tile_width : info->image_width;
      const int image_height = image ? tileset->tile_height : info->image_height;
      // A diagonal flip swaps the image's sides, so the drawn height is the image width. For
      // example, a 32×64 image flipped this way stands 32 high.
      const int foot_height = (cell & kFlipDiagonal) ? image_width : image_height;
      // Orthogonal maps use the cell's lower-left corner (row + 1). Isometric maps start from
      // corner(column, row), which the next lines shift half a tile left and one tile height down.
      const MapPoint anchor = isometric ? corner(column, row) : corner(column, row + 1);
      const float left = anchor.x - (isometric ? half_width : 0.0f) + static_cast<float>(tileset->offset_x);
      const float top = anchor.y + (isometric ? th : 0.0f) - static_cast<float>(foot_height) +
                        static_cast<float>(tileset->offset_y);
      for (const MapObject& object : info->collision) {
        // The whole cell is passed as `flips`; Flipped tests only the flip bits.
        for (const ColliderShape& piece : PlaceTileShape(object, cell, image_width, image_height, left, top)) {
          AddPiece(shapes, piece, problem, layer.name);
        }
      }
    }
  }
  if (problem.empty()) {
    // Merged rectangles are added only while the tile shapes stayed under the cap.
    for (const CellRect& rect : MergeCells(filled, layer.width, layer.height)) {
      const int64_t right = rect.column + rect.columns, bottom = rect.row + rect.rows;
      // The corners go around the rectangle in order; in an isometric map they make a
      // parallelogram.
      const MapPoint corners[4] = {corner(rect.column, rect.row), corner(right, rect.row), corner(right, bottom),
                                   corner(rect.column, bottom)};
      AddPiece(shapes, Polygon(corners, 4), problem, layer.name);
    }
  }
  // On overflow no partial set is returned.
  if (!problem.empty()) shapes.clear();
  return problem;
}
