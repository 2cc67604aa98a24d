#include "render/map_draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <SDL2/SDL.h>

#include "base/numbers.h"
#include "base/renderer.h"
#include "helper/helper.h"
#include "render/draw_queues.h"
#include "render/image_pixels.h"

namespace {
// Map tiles carry no actor into the render log.
constexpr int kNoActorId = -1;
const std::string kNoActorName;

// Tileset and layer images by path, loaded on first draw and kept for the
// whole run (not bounded: one texture per image the game's maps name).
struct MapTextures {
  std::unordered_map<std::string, SDL_Texture*> by_path;
  // The tiles of image collections, each looked up per draw without building
  // its path (a tile's record lives as long as its map, the whole run).
  std::unordered_map<const TileInfo*, SDL_Texture*> by_tile;
  // The name being looked up, kept so that a draw's lookups allocate nothing.
  std::string name;
};
MapTextures textures;

// Cached by path and colour key; called when a layer or tileset first needs
// its texture in a draw, not per tile.
SDL_Texture* MapTexture(const std::string& path, const ColorKey& key) {
  std::string& name = textures.name;
  name = path;
  if (key.used) {
    name += '#';
    name += std::to_string(key.r);
    name += ',';
    name += std::to_string(key.g);
    name += ',';
    name += std::to_string(key.b);
  }
  auto found = textures.by_path.find(name);
  if (found != textures.by_path.end()) return found->second;
  SDL_Texture* texture = nullptr;
  if (SDL_Surface* surface = LoadImageSurface(path)) {
    if (key.used) SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, key.r, key.g, key.b));
    texture = SDL_CreateTextureFromSurface(SdlRenderer(), surface);
    // An image without alpha is still blended, so that a layer's opacity shows.
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surface);
  }
  textures.by_path.emplace(name, texture);
  return texture;
}

// How one layer is drawn this frame: where its cell (0, 0) lands in
// scene-space pixels, and its colour.
struct LayerPlacement {
  float left = 0, top = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The tile a cell shows now: its tileset (the last one found is tried first,
// neighbouring cells mostly share it) and its texture and source rectangle.
struct TileLookup {
  const TileMap* map = nullptr;
  const Tileset* tileset = nullptr;
  SDL_Texture* texture = nullptr;
  double time_ms = 0;
};

bool InTileset(const Tileset& tileset, uint32_t gid) {
  return gid >= tileset.first_gid && gid - tileset.first_gid < static_cast<uint32_t>(tileset.tile_count);
}

// The local id shown at `time_ms` by a tile that may be animated.
uint32_t FrameShown(const Tileset& tileset, uint32_t local, double time_ms) {
  if (!tileset.animated) return local;
  const TileInfo* info = FindTileInfo(tileset, local);
  if (info == nullptr || info->animation.empty()) return local;
  int64_t total = 0;
  for (const AnimationFrame& frame : info->animation) total += frame.duration_ms;
  if (total <= 0) return local;
  // As Tiled advances animations: a frame shows for the whole milliseconds
  // after its start up to and including its end.
  const int64_t elapsed = static_cast<int64_t>(std::floor(time_ms));
  if (elapsed <= 0) return info->animation.front().tile_id;
  int64_t at = (elapsed - 1) % total + 1;
  for (const AnimationFrame& frame : info->animation) {
    if (at <= frame.duration_ms) return frame.tile_id;
    at -= frame.duration_ms;
  }
  return local;
}

// Texture and source of `gid` (flip flags cleared); false when nothing shows.
bool ResolveTile(TileLookup& lookup, uint32_t gid, SDL_Rect& source) {
  if (lookup.tileset == nullptr || gid < lookup.tileset->first_gid ||
      (!lookup.tileset->image.empty() && !InTileset(*lookup.tileset, gid)) ||
      (lookup.tileset->image.empty() && TilesetOfGid(*lookup.map, gid) != lookup.tileset)) {
    lookup.tileset = TilesetOfGid(*lookup.map, gid);
    if (lookup.tileset == nullptr) return false;
    lookup.texture = lookup.tileset->image.empty() ? nullptr : MapTexture(lookup.tileset->image, lookup.tileset->image_key);
  }
  const Tileset& tileset = *lookup.tileset;
  const uint32_t local = FrameShown(tileset, gid - tileset.first_gid, lookup.time_ms);
  if (tileset.image.empty()) {
    // An image collection: the tile's own image, whole.
    const TileInfo* info = FindTileInfo(tileset, local);
    if (info == nullptr || info->image.empty()) return false;
    auto found = textures.by_tile.find(info);
    if (found == textures.by_tile.end()) {
      found = textures.by_tile.emplace(info, MapTexture(info->image, info->image_key)).first;
    }
    lookup.texture = found->second;
    source = {0, 0, info->image_width, info->image_height};
    if (lookup.texture != nullptr && (source.w <= 0 || source.h <= 0)) {
      SDL_QueryTexture(lookup.texture, nullptr, nullptr, &source.w, &source.h);
    }
    return lookup.texture != nullptr;
  }
  if (lookup.texture == nullptr || local >= static_cast<uint32_t>(tileset.tile_count)) return false;
  const int column = static_cast<int>(local % static_cast<uint32_t>(tileset.columns));
  const int row = static_cast<int>(local / static_cast<uint32_t>(tileset.columns));
  source = {tileset.margin + column * (tileset.tile_width + tileset.spacing),
            tileset.margin + row * (tileset.tile_height + tileset.spacing), tileset.tile_width,
            tileset.tile_height};
  return true;
}

// SDL flips first, then turns; Tiled's anti-diagonal flip comes first, then
// the horizontal and vertical ones. Worked out, the eight cases are these.
void FlipsOf(uint32_t cell, double& angle, int& flip) {
  const bool h = cell & kFlipHorizontal, v = cell & kFlipVertical, d = cell & kFlipDiagonal;
  angle = 0;
  flip = SDL_FLIP_NONE;
  if (!d) {
    if (h) flip |= SDL_FLIP_HORIZONTAL;
    if (v) flip |= SDL_FLIP_VERTICAL;
    return;
  }
  if (h && v) {
    angle = 270;
    flip = SDL_FLIP_VERTICAL;
  } else if (h) {
    angle = 90;
  } else if (v) {
    angle = 270;
  } else {
    angle = 90;
    flip = SDL_FLIP_VERTICAL;
  }
}

// One tile whose image's bottom-left corner sits at scene pixel (x, bottom).
void DrawTile(TileLookup& lookup, uint32_t cell, float x, float bottom, const LayerPlacement& place,
              const SceneView& view) {
  SDL_Rect source;
  if (!ResolveTile(lookup, cell & kGidMask, source)) return;
  const bool turned = (cell & kFlipDiagonal) != 0;
  // The footprint: a turned tile swaps its sides.
  const int foot_w = turned ? source.h : source.w;
  const int foot_h = turned ? source.w : source.h;
  const float left = std::floor(x) + static_cast<float>(lookup.tileset->offset_x);
  const float top = std::floor(bottom) - static_cast<float>(foot_h) + static_cast<float>(lookup.tileset->offset_y);
  if (left > view.inverse_zoom * view.width || top > view.inverse_zoom * view.height ||
      left + static_cast<float>(foot_w) < 0 || top + static_cast<float>(foot_h) < 0) {
    return;
  }
  // SDL turns the rectangle about its centre: centre it on the footprint.
  const SDL_Rect destination{static_cast<int>(left) + (foot_w - source.w) / 2,
                             static_cast<int>(top) + (foot_h - source.h) / 2, source.w, source.h};
  double angle = 0;
  int flip = SDL_FLIP_NONE;
  FlipsOf(cell, angle, flip);
  SDL_SetTextureColorMod(lookup.texture, place.r, place.g, place.b);
  SDL_SetTextureAlphaMod(lookup.texture, place.a);
  SDL_RenderCopyEx(SdlRenderer(), lookup.texture, &source, &destination, angle, nullptr,
                   static_cast<SDL_RendererFlip>(flip));
  const SDL_FRect logged{static_cast<float>(destination.x), static_cast<float>(destination.y),
                         static_cast<float>(destination.w), static_cast<float>(destination.h)};
  Helper::LogSceneCopy(kNoActorId, kNoActorName, SdlRenderer(), logged, static_cast<float>(angle),
                       SDL_FPoint{logged.w * 0.5f, logged.h * 0.5f}, static_cast<SDL_RendererFlip>(flip));
}

// How far tiles may reach beyond their cell, in cells: tileset tiles larger
// than the map's grid, and tileset offsets.
void TileReach(const TileMap& map, int& columns, int& rows) {
  int width = map.tile_width, height = map.tile_height;
  for (const Tileset& tileset : map.tilesets) {
    width = std::max(width, std::max(tileset.tile_width, tileset.tile_height) + std::abs(tileset.offset_x));
    height = std::max(height, std::max(tileset.tile_width, tileset.tile_height) + std::abs(tileset.offset_y));
  }
  columns = (width + map.tile_width - 1) / map.tile_width;
  rows = (height + map.tile_height - 1) / map.tile_height;
}

void DrawOrthogonalLayer(const TileMap& map, const MapLayer& layer, const LayerPlacement& place,
                         const SceneView& view, TileLookup& lookup) {
  const float tw = static_cast<float>(map.tile_width), th = static_cast<float>(map.tile_height);
  int reach_columns = 1, reach_rows = 1;
  TileReach(map, reach_columns, reach_rows);
  // The cells whose tiles can reach the visible area, within the layer.
  const double first_column = std::floor((0.0 - place.left) / tw) - reach_columns;
  const double last_column = std::floor((view.inverse_zoom * view.width - place.left) / tw) + reach_columns;
  const double first_row = std::floor((0.0 - place.top) / th) - reach_rows;
  const double last_row = std::floor((view.inverse_zoom * view.height - place.top) / th) + reach_rows;
  const int64_t c0 = static_cast<int64_t>(std::max<double>(first_column, layer.origin_x));
  const int64_t c1 = static_cast<int64_t>(std::min<double>(last_column, double(layer.origin_x) + layer.width - 1));
  const int64_t r0 = static_cast<int64_t>(std::max<double>(first_row, layer.origin_y));
  const int64_t r1 = static_cast<int64_t>(std::min<double>(last_row, double(layer.origin_y) + layer.height - 1));
  for (int64_t row = r0; row <= r1; ++row) {
    const uint32_t* cells = layer.cells.data() + static_cast<size_t>(row - layer.origin_y) * layer.width;
    const float bottom = place.top + static_cast<float>(row + 1) * th;
    for (int64_t column = c0; column <= c1; ++column) {
      const uint32_t cell = cells[column - layer.origin_x];
      if (cell == 0) continue;
      DrawTile(lookup, cell, place.left + static_cast<float>(column) * tw, bottom, place, view);
    }
  }
}

// Isometric cells are drawn as Tiled draws them, back to front: by screen row
// (column + row), then left to right.
void DrawIsometricLayer(const TileMap& map, const MapLayer& layer, const LayerPlacement& place,
                        const SceneView& view, TileLookup& lookup) {
  const double tw = map.tile_width, th = map.tile_height;
  const double origin_x = place.left + map.height * tw * 0.5;
  int reach_columns = 1, reach_rows = 1;
  TileReach(map, reach_columns, reach_rows);
  const int64_t reach = std::max(reach_columns, reach_rows) + 1;
  // Screen rows and columns of the visible area (in half tiles across).
  const int64_t first_sum = static_cast<int64_t>(std::floor((0.0 - place.top) / (th * 0.5))) - 2 * reach;
  const int64_t last_sum = static_cast<int64_t>(std::floor((view.inverse_zoom * view.height - place.top) / (th * 0.5))) + 2 * reach;
  const int64_t first_diff = static_cast<int64_t>(std::floor((0.0 - origin_x) / (tw * 0.5))) - 2 * reach;
  const int64_t last_diff = static_cast<int64_t>(std::floor((view.inverse_zoom * view.width - origin_x) / (tw * 0.5))) + 2 * reach;
  const int64_t column_end = int64_t{layer.origin_x} + layer.width;
  const int64_t row_end = int64_t{layer.origin_y} + layer.height;
  const int64_t sum_begin = std::max(first_sum, int64_t{layer.origin_x} + layer.origin_y);
  const int64_t sum_end = std::min(last_sum, column_end + row_end - 2);
  for (int64_t sum = sum_begin; sum <= sum_end; ++sum) {
    // column - row = diff and column + row = sum: column = (sum + diff) / 2.
    int64_t column_begin = std::max<int64_t>(layer.origin_x, sum - (row_end - 1));
    column_begin = std::max(column_begin, (sum + first_diff + 1) / 2 - 1);
    int64_t column_last = std::min<int64_t>(column_end - 1, sum - layer.origin_y);
    column_last = std::min(column_last, (sum + last_diff) / 2 + 1);
    for (int64_t column = column_begin; column <= column_last; ++column) {
      const int64_t row = sum - column;
      const uint32_t cell = layer.cells[static_cast<size_t>(row - layer.origin_y) * layer.width +
                                        static_cast<size_t>(column - layer.origin_x)];
      if (cell == 0) continue;
      const double top_x = origin_x + static_cast<double>(column - row) * tw * 0.5;
      const double top_y = place.top + static_cast<double>(sum) * th * 0.5;
      DrawTile(lookup, cell, static_cast<float>(top_x - tw * 0.5), static_cast<float>(top_y + th), place, view);
    }
  }
}

// The point of a tile object's image that its position names, as fractions
// of the image's width and height from its top-left corner.
void AlignmentOf(const TileMap& map, ObjectAlignment alignment, float& x, float& y) {
  if (alignment == ObjectAlignment::Unspecified) {
    alignment = map.orientation == MapOrientation::Isometric ? ObjectAlignment::Bottom : ObjectAlignment::BottomLeft;
  }
  switch (alignment) {
    case ObjectAlignment::TopLeft: x = 0, y = 0; return;
    case ObjectAlignment::Top: x = 0.5f, y = 0; return;
    case ObjectAlignment::TopRight: x = 1, y = 0; return;
    case ObjectAlignment::Left: x = 0, y = 0.5f; return;
    case ObjectAlignment::Center: x = 0.5f, y = 0.5f; return;
    case ObjectAlignment::Right: x = 1, y = 0.5f; return;
    case ObjectAlignment::Unspecified:
    case ObjectAlignment::BottomLeft: x = 0, y = 1; return;
    case ObjectAlignment::Bottom: x = 0.5f, y = 1; return;
    case ObjectAlignment::BottomRight: x = 1, y = 1; return;
  }
}

// Tile objects as Tiled draws them: the tile's image stretched to the
// object's size, placed by its alignment point at the object's position
// (in an isometric map, a position along the map's axes, measured in tile
// heights), turned about that point. A pixel is covered when its centre is.
void DrawTileObjects(const TileMap& map, const MapLayer& layer, const LayerPlacement& place,
                     const SceneView& view, TileLookup& lookup) {
  for (const uint32_t index : layer.tile_objects) {
    const MapObject& object = layer.objects[index];
    SDL_Rect source;
    if (!ResolveTile(lookup, object.gid & kGidMask, source)) continue;
    const float width = object.width > 0 ? object.width : static_cast<float>(source.w);
    const float height = object.height > 0 ? object.height : static_cast<float>(source.h);
    float x = object.x, y = object.y;
    if (map.orientation == MapOrientation::Isometric) {
      const float column = object.x / static_cast<float>(map.tile_height);
      const float row = object.y / static_cast<float>(map.tile_height);
      x = (column - row + static_cast<float>(map.height)) * static_cast<float>(map.tile_width) * 0.5f;
      y = (column + row) * static_cast<float>(map.tile_height) * 0.5f;
    }
    x += place.left + static_cast<float>(lookup.tileset->offset_x);
    y += place.top + static_cast<float>(lookup.tileset->offset_y);
    float align_x = 0, align_y = 1;
    AlignmentOf(map, lookup.tileset->object_alignment, align_x, align_y);
    const float left = x - align_x * width, top = y - align_y * height;
    const float x0 = std::floor(left + 0.5f), y0 = std::floor(top + 0.5f);
    const float x1 = std::floor(left + width + 0.5f), y1 = std::floor(top + height + 0.5f);
    // A turned image may reach its diagonal's length from its position.
    const float reach = object.rotation != 0 ? width + height : 0;
    constexpr float kFarthest = 1 << 24;  // pixels, far beyond any window and any map
    if (std::fabs(x0) > kFarthest || std::fabs(y0) > kFarthest || std::fabs(x1) > kFarthest ||
        std::fabs(y1) > kFarthest || x1 <= x0 || y1 <= y0 || x0 - reach > view.inverse_zoom * view.width ||
        y0 - reach > view.inverse_zoom * view.height || x1 + reach < 0 || y1 + reach < 0) {
      continue;
    }
    const SDL_Rect destination{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                               static_cast<int>(y1 - y0)};
    const SDL_Point pivot{static_cast<int>(std::lround(x - x0)), static_cast<int>(std::lround(y - y0))};
    int flip = SDL_FLIP_NONE;
    if (object.gid & kFlipHorizontal) flip |= SDL_FLIP_HORIZONTAL;
    if (object.gid & kFlipVertical) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(lookup.texture, place.r, place.g, place.b);
    SDL_SetTextureAlphaMod(lookup.texture, place.a);
    SDL_RenderCopyEx(SdlRenderer(), lookup.texture, &source, &destination, object.rotation, &pivot,
                     static_cast<SDL_RendererFlip>(flip));
    const SDL_FRect logged{x0, y0, x1 - x0, y1 - y0};
    Helper::LogSceneCopy(kNoActorId, kNoActorName, SdlRenderer(), logged, object.rotation,
                         SDL_FPoint{static_cast<float>(pivot.x), static_cast<float>(pivot.y)},
                         static_cast<SDL_RendererFlip>(flip));
  }
}

void DrawImageLayer(const MapLayer& layer, const LayerPlacement& place, const SceneView& view) {
  if (layer.image.empty()) return;
  SDL_Texture* texture = MapTexture(layer.image, layer.image_key);
  if (texture == nullptr) return;
  int width = 0, height = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  if (width <= 0 || height <= 0) return;
  SDL_SetTextureColorMod(texture, place.r, place.g, place.b);
  SDL_SetTextureAlphaMod(texture, place.a);
  // A repeated image covers the visible area along its axis.
  const float left = std::floor(place.left), top = std::floor(place.top);
  float x0 = left, y0 = top, x1 = left, y1 = top;
  if (layer.repeat_x) {
    x0 = left - std::ceil(left / width) * width;
    x1 = view.inverse_zoom * view.width;
  }
  if (layer.repeat_y) {
    y0 = top - std::ceil(top / height) * height;
    y1 = view.inverse_zoom * view.height;
  }
  for (float y = y0; y <= y1; y += static_cast<float>(height)) {
    for (float x = x0; x <= x1; x += static_cast<float>(width)) {
      const SDL_Rect destination{static_cast<int>(x), static_cast<int>(y), width, height};
      SDL_RenderCopy(SdlRenderer(), texture, nullptr, &destination);
    }
  }
}

// World units are 100 pixels, so a corner meant to fall on a whole pixel
// (a camera at 0.6, a map at 0) may come out a hair short of it in float
// arithmetic, and flooring would move the whole layer a pixel. Within 1/64
// of a whole pixel, the position is that pixel.
float NearWholePixel(float value) {
  const float whole = std::round(value);
  return std::fabs(value - whole) < 1.0f / 64.0f ? whole : value;
}

uint8_t Scaled(uint8_t value, float factor) {
  return static_cast<uint8_t>(std::lround(std::clamp(factor, 0.0f, 1.0f) * static_cast<float>(value)));
}

void DrawLayer(const TileMap& map, const MapLayer& layer, const MapDrawRequest& request,
               const SceneView& view, TileLookup& lookup) {
  LayerPlacement place;
  // Parallax: a layer moves with the camera by (1 - factor) of the camera's
  // distance from the map's corner, so 0 holds it to the camera.
  const float origin_x = (request.x - view.camera_x) * kPixelsPerUnit + view.width * 0.5f * view.inverse_zoom;
  const float origin_y = (request.y - view.camera_y) * kPixelsPerUnit + view.height * 0.5f * view.inverse_zoom;
  place.left = origin_x + layer.offset_x + (1.0f - layer.parallax_x) * (view.camera_x - request.x) * kPixelsPerUnit;
  place.top = origin_y + layer.offset_y + (1.0f - layer.parallax_y) * (view.camera_y - request.y) * kPixelsPerUnit;
  place.left = NearWholePixel(place.left);
  place.top = NearWholePixel(place.top);
  place.r = layer.tint.r;
  place.g = layer.tint.g;
  place.b = layer.tint.b;
  place.a = Scaled(layer.tint.a, layer.opacity);
  switch (layer.kind) {
    case LayerKind::Tiles:
      if (layer.cells.empty()) return;
      if (map.orientation == MapOrientation::Isometric) {
        DrawIsometricLayer(map, layer, place, view, lookup);
      } else {
        DrawOrthogonalLayer(map, layer, place, view, lookup);
      }
      return;
    case LayerKind::Image:
      DrawImageLayer(layer, place, view);
      return;
    case LayerKind::Objects:
      DrawTileObjects(map, layer, place, view, lookup);  // other objects are the game's to draw
      return;
  }
}
}  // namespace

void QueueMapDraw(const TileMap& map, int32_t layer, float x, float y, float sorting_order) {
  DrawQueues& queues = FrameDrawQueues();
  // Its place in call order, counted before it joins its queue.
  const auto images_before = static_cast<uint32_t>(queues.scene_images.size());
  const uint32_t others_before = queues.SceneOthersQueued();
  MapDrawRequest& request = queues.scene_maps.Append();
  request.map = &map;
  request.layer = layer;
  request.x = x;
  request.y = y;
  request.sorting_order = TruncateToInt32(sorting_order);
  request.images_before = images_before;
  request.others_before = others_before;
}

void DrawMapRequest(const MapDrawRequest& request, const SceneView& view) {
  const TileMap& map = *request.map;
  TileLookup lookup;
  lookup.map = &map;
  lookup.time_ms = Helper::SecondsSinceFirstFrame() * 1000.0;
  if (request.layer != kAllMapLayers) {
    if (request.layer >= 0 && static_cast<size_t>(request.layer) < map.layers.size()) {
      DrawLayer(map, map.layers[request.layer], request, view, lookup);
    }
    return;
  }
  for (const MapLayer& layer : map.layers) {
    if (layer.visible) DrawLayer(map, layer, request, view, lookup);
  }
}
