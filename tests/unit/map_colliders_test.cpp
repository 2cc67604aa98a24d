// The collision shapes of a tile layer: filled cells merged into rectangles,
// the tile collision editor's shapes placed where their tile is drawn (flips
// and turns included), concave polygons cut into convex pieces, and the bound
// on how many shapes one layer makes. Expected values are worked out from the
// geometry by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tilemap/map_colliders.h"

namespace {
// ---------------------------------------------------------------------------
// Merging filled cells

struct MergeCase {
  std::string what;
  std::vector<std::string> rows;  // '#' marks a cell
  std::vector<CellRect> rects;    // in the order they are closed
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.what; }

class MergeCellsTable : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCellsTable, CoversEveryMarkedCellOnceWithFewRectangles) {
  const MergeCase& c = GetParam();
  const int64_t height = static_cast<int64_t>(c.rows.size());
  const int64_t width = height == 0 ? 0 : static_cast<int64_t>(c.rows[0].size());
  std::vector<bool> marked;
  for (const std::string& row : c.rows) {
    for (char cell : row) marked.push_back(cell == '#');
  }
  const std::vector<CellRect> rects = MergeCells(marked, width, height);
  ASSERT_EQ(rects.size(), c.rects.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i].column, c.rects[i].column) << i;
    EXPECT_EQ(rects[i].row, c.rects[i].row) << i;
    EXPECT_EQ(rects[i].columns, c.rects[i].columns) << i;
    EXPECT_EQ(rects[i].rows, c.rects[i].rows) << i;
  }
  std::vector<int> covered(marked.size(), 0);
  for (const CellRect& r : rects) {
    for (int64_t y = r.row; y < r.row + r.rows; ++y) {
      for (int64_t x = r.column; x < r.column + r.columns; ++x) ++covered[static_cast<size_t>(y * width + x)];
    }
  }
  for (size_t i = 0; i < marked.size(); ++i) EXPECT_EQ(covered[i], marked[i] ? 1 : 0) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, MergeCellsTable,
    testing::Values(
        MergeCase{"an empty grid", {"...", "..."}, {}},
        MergeCase{"a full grid is one rectangle", {"###", "###"}, {{0, 0, 3, 2}}},
        MergeCase{"a floor and a wall standing on it",
                  {"....#", "....#", "#####"},
                  {{4, 0, 1, 2}, {0, 2, 5, 1}}},
        MergeCase{"two pillars joined row by row", {"#.#", "#.#", "#.#"}, {{0, 0, 1, 3}, {2, 0, 1, 3}}},
        MergeCase{"a run that widens starts a new rectangle", {".##.", "####"}, {{1, 0, 2, 1}, {0, 1, 4, 1}}},
        MergeCase{"a gap closes the rectangle above it", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}}),
    [](const testing::TestParamInfo<MergeCase>& info) {
      std::string name;
      for (char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// ---------------------------------------------------------------------------
// Convex pieces

double Area(const ColliderShape& shape) {
  double area = 0;
  for (int i = 0, j = shape.point_count - 1; i < shape.point_count; j = i++) {
    area += double{shape.points[j].x} * shape.points[i].y - double{shape.points[i].x} * shape.points[j].y;
  }
  return std::abs(area) * 0.5;
}

bool Convex(const ColliderShape& shape) {
  int sign = 0;
  for (int i = 0; i < shape.point_count; ++i) {
    const MapPoint a = shape.points[i], b = shape.points[(i + 1) % shape.point_count],
                   c = shape.points[(i + 2) % shape.point_count];
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

TEST(ConvexPieces, AConvexPolygonStaysWhole) {
  const auto pieces = ConvexPieces({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});  // closing point repeated
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].point_count, 4);
  EXPECT_DOUBLE_EQ(Area(pieces[0]), 50.0);
}

TEST(ConvexPieces, ConcaveAndLargePolygonsBecomeConvexPiecesOfTheSameArea) {
  // An L of area 3 (three unit squares), both windings; a convex 12-gon.
  std::vector<MapPoint> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<MapPoint> reversed(ell.rbegin(), ell.rend());
  std::vector<MapPoint> dodecagon;
  for (int i = 0; i < 12; ++i) {
    dodecagon.push_back({std::cos(i * 0.5235988f) * 10, std::sin(i * 0.5235988f) * 10});
  }
  const double dodecagon_area = 3 * 10.0 * 10.0;  // 12 triangles of r^2 sin(30 deg) / 2
  for (const auto& [polygon, area] : {std::pair{ell, 3.0}, std::pair{reversed, 3.0}, std::pair{dodecagon, dodecagon_area}}) {
    const auto pieces = ConvexPieces(polygon);
    ASSERT_GT(pieces.size(), 1u);
    double total = 0;
    for (const ColliderShape& piece : pieces) {
      EXPECT_TRUE(Convex(piece));
      EXPECT_LE(piece.point_count, kMaxColliderPoints);
      total += Area(piece);
    }
    EXPECT_NEAR(total, area, 1e-3);
  }
}

TEST(ConvexPieces, DegenerateOrHugePolygonsMakeNothing) {
  EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}, {2, 2}}).empty());  // no area
  std::vector<MapPoint> huge;
  for (size_t i = 0; i <= kMaxColliderPolygonPoints; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / (kMaxColliderPolygonPoints + 1);
    huge.push_back({std::cos(angle), std::sin(angle)});
  }
  EXPECT_TRUE(ConvexPieces(huge).empty());
}

// ---------------------------------------------------------------------------
// Placing a tile's shapes

struct Box {
  float left, top, right, bottom;
};
Box Bounds(const ColliderShape& shape) {
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (int i = 0; i < shape.point_count; ++i) {
    box.left = std::min(box.left, shape.points[i].x);
    box.top = std::min(box.top, shape.points[i].y);
    box.right = std::max(box.right, shape.points[i].x);
    box.bottom = std::max(box.bottom, shape.points[i].y);
  }
  return box;
}
void ExpectBox(const ColliderShape& shape, Box expected) {
  const Box box = Bounds(shape);
  EXPECT_NEAR(box.left, expected.left, 1e-4);
  EXPECT_NEAR(box.top, expected.top, 1e-4);
  EXPECT_NEAR(box.right, expected.right, 1e-4);
  EXPECT_NEAR(box.bottom, expected.bottom, 1e-4);
}

MapObject Rect(float x, float y, float w, float h, float rotation = 0) {
  MapObject o;
  o.x = x, o.y = y, o.width = w, o.height = h, o.rotation = rotation;
  return o;
}

struct PlaceCase {
  std::string what;
  uint32_t flips;
  Box expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }
class PlaceTileShapeFlips : public testing::TestWithParam<PlaceCase> {};

// A 16 x 32 tile image (wider than... taller than wide, so that turns show),
// its shape the rectangle x 0..4, y 8..32, drawn with its footprint's
// top-left corner at (100, 200).
TEST_P(PlaceTileShapeFlips, FollowTheTileAsItIsDrawn) {
  const PlaceCase& c = GetParam();
  const auto pieces = PlaceTileShape(Rect(0, 8, 4, 24), c.flips, 16, 32, 100, 200);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(pieces[0].circle);
  EXPECT_EQ(pieces[0].point_count, 4);
  ExpectBox(pieces[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flips, PlaceTileShapeFlips,
    testing::Values(
        PlaceCase{"none", 0, {100, 208, 104, 232}},
        PlaceCase{"horizontal", kFlipHorizontal, {112, 208, 116, 232}},
        PlaceCase{"vertical", kFlipVertical, {100, 200, 104, 224}},
        // Transposed: x 8..32, y 0..4 in a 32 x 16 footprint.
        PlaceCase{"diagonal", kFlipDiagonal, {108, 200, 132, 204}},
        // A quarter turn clockwise is diagonal then horizontal: x 32 - (8..32).
        PlaceCase{"turned clockwise", kFlipDiagonal | kFlipHorizontal, {100, 200, 124, 204}},
        PlaceCase{"turned half way", kFlipHorizontal | kFlipVertical, {112, 200, 116, 224}}),
    [](const testing::TestParamInfo<PlaceCase>& info) {
      std::string name;
      for (char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(PlaceTileShape, RotatesAboutTheObjectsPosition) {
  // An 8 x 4 rectangle at (2, 2) turned 90 degrees clockwise (y down): its far
  // corner (8, 4) goes to (-4, 8) from the position.
  const auto pieces = PlaceTileShape(Rect(2, 2, 8, 4, 90), 0, 16, 16, 0, 0);
  ASSERT_EQ(pieces.size(), 1u);
  ExpectBox(pieces[0], {-2, 2, 2, 10});
}

TEST(PlaceTileShape, EllipsesAreCirclesOrOctagonsAndPointsMakeNothing) {
  MapObject circle = Rect(4, 4, 8, 8);
  circle.shape = ObjectShape::Ellipse;
  auto pieces = PlaceTileShape(circle, kFlipHorizontal, 16, 16, 10, 20);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(pieces[0].circle);
  EXPECT_FLOAT_EQ(pieces[0].center_x, 10 + 16 - 8);
  EXPECT_FLOAT_EQ(pieces[0].center_y, 20 + 8);
  EXPECT_FLOAT_EQ(pieces[0].radius, 4);

  MapObject ellipse = Rect(0, 0, 16, 8);
  ellipse.shape = ObjectShape::Ellipse;
  pieces = PlaceTileShape(ellipse, 0, 16, 16, 0, 0);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].point_count, 8);
  ExpectBox(pieces[0], {0, 0, 16, 8});

  MapObject point = Rect(3, 3, 0, 0);
  point.shape = ObjectShape::Point;
  EXPECT_TRUE(PlaceTileShape(point, 0, 16, 16, 0, 0).empty());
}

TEST(PlaceTileShape, PolygonsAreRelativeToTheirPosition) {
  MapObject triangle = Rect(4, 2, 0, 0);
  triangle.shape = ObjectShape::Polygon;
  triangle.points = {{0, 0}, {8, 0}, {0, 6}};
  const auto pieces = PlaceTileShape(triangle, 0, 16, 16, 100, 0);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].point_count, 3);
  ExpectBox(pieces[0], {104, 2, 112, 8});
}

// ---------------------------------------------------------------------------
// A whole layer

// 4 x 3 cells of 16 x 16: tile 1 plain, tile 2 with a shape on its right half.
TileMap SmallMap() {
  TileMap map;
  map.width = 4;
  map.height = 3;
  map.tile_width = map.tile_height = 16;
  Tileset tileset;
  tileset.first_gid = 1;
  tileset.tile_width = tileset.tile_height = 16;
  tileset.tile_count = 2;
  tileset.columns = 2;
  tileset.image = "resources/maps/tiles.png";
  TileInfo shaped;
  shaped.id = 1;
  shaped.collision.push_back(Rect(8, 0, 8, 16));
  tileset.tiles.push_back(shaped);
  map.tilesets.push_back(tileset);
  MapLayer layer;
  layer.name = "ground";
  layer.width = 4;
  layer.height = 3;
  layer.cells = {0, 0, 0, 0,
                 0, 0, 0, 2 | kFlipHorizontal,
                 1, 1, 1, 1};
  map.layers.push_back(layer);
  return map;
}

TEST(LayerColliders, ShapedTilesKeepTheirShapesAndTheRestMerge) {
  TileMap map = SmallMap();
  std::vector<ColliderShape> shapes;
  ASSERT_EQ(LayerColliders(map, map.layers[0], shapes), "");
  ASSERT_EQ(shapes.size(), 2u);
  ExpectBox(shapes[0], {48, 16, 56, 32});  // mirrored: the cell's left half
  ExpectBox(shapes[1], {0, 32, 64, 48});   // the floor, one rectangle

  map.layers[0].offset_x = 5;
  map.layers[0].offset_y = -3;
  map.tilesets[0].offset_y = 2;  // moves the drawn tile, so its shape
  ASSERT_EQ(LayerColliders(map, map.layers[0], shapes), "");
  ExpectBox(shapes[0], {53, 15, 61, 31});
  ExpectBox(shapes[1], {5, 29, 69, 45});
}

TEST(LayerColliders, InfiniteLayersKeepTheirColumnsAndRows) {
  TileMap map = SmallMap();
  map.layers[0].origin_x = -4;
  map.layers[0].origin_y = 2;
  std::vector<ColliderShape> shapes;
  ASSERT_EQ(LayerColliders(map, map.layers[0], shapes), "");
  ASSERT_EQ(shapes.size(), 2u);
  ExpectBox(shapes[1], {-64, 64, 0, 80});
}

// Isometric: cell (c, r) is the diamond whose top corner is at
// (3 * 8 + (c - r) * 8, (c + r) * 8) for this map 3 rows high; a tile's image
// is drawn from the bottom-left corner of the diamond's bounding box.
TEST(LayerColliders, IsometricCellsAreDiamondsAndRowsParallelograms) {
  TileMap map = SmallMap();
  map.orientation = MapOrientation::Isometric;
  std::vector<ColliderShape> shapes;
  ASSERT_EQ(LayerColliders(map, map.layers[0], shapes), "");
  ASSERT_EQ(shapes.size(), 2u);
  // Cell (3, 1): top corner (40, 32), image from (32, 32); mirrored shape x 0..8.
  ExpectBox(shapes[0], {32, 32, 40, 48});
  // Row 2, columns 0 to 3: corners (0, 2), (4, 2), (4, 3), (0, 3).
  ASSERT_EQ(shapes[1].point_count, 4);
  const MapPoint expected[4] = {{8, 16}, {40, 48}, {32, 56}, {0, 24}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(shapes[1].points[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(shapes[1].points[i].y, expected[i].y) << i;
  }
}

TEST(LayerColliders, RefusesMoreShapesThanTheBound) {
  // A checkerboard cannot merge: one rectangle per filled cell, past the bound.
  TileMap map = SmallMap();
  std::vector<ColliderShape> shapes;
  MapLayer& layer = map.layers[0];
  layer.width = layer.height = 1449;  // 1,049,601 filled cells
  layer.cells.assign(size_t{1449} * 1449, 0);
  for (size_t i = 0; i < layer.cells.size(); i += 2) layer.cells[i] = 1;
  EXPECT_EQ(LayerColliders(map, layer, shapes), "layer \"ground\" would make more than 1048576 collider shapes");
  EXPECT_TRUE(shapes.empty());
}
}  // namespace
