#pragma once
// Drawing maps of the Tiled editor (tilemap/) in the scene pass: only the
// tiles that can show in the window are visited.
#include <cstdint>

#include "render/draw_math.h"
#include "render/draw_requests.h"
#include "tilemap/tile_map.h"

// Queues `layer` of `map` (an index into its layers, or kAllMapLayers for
// every visible layer in order) with the map's top-left corner at world
// (x, y); one tile pixel is one image pixel at zoom 1. The sorting order is
// truncated as Image.DrawEx's.
void QueueMapDraw(const TileMap& map, int32_t layer, float x, float y, float sorting_order);

// Draws one request through `view`; the renderer scale is already the zoom.
// Animated tiles show the frame of Helper::SecondsSinceFirstFrame().
void DrawMapRequest(const MapDrawRequest& request, const SceneView& view);
