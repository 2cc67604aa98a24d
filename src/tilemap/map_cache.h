#pragma once
// Maps by name, read on first use and kept for the whole run, so a map a
// script edits with SetTile stays edited across scene changes.
#include <string>
#include <string_view>

#include "tilemap/tile_map.h"
#include "tilemap/tile_map_reader.h"

// The map `name` stands for (GameFolder::kMapForms). A missing map ends the
// game with "error: map <name> is missing" and a "did you mean" note; a map
// that cannot be used, or that names an image that does not exist, with
// "error: map <path>: <reason>". Warnings go to standard error once. Never
// null. `image_size` reads the size of tileset images that do not say it.
TileMap* LoadMap(std::string_view name, const ImageSizeReader& image_size);

// For tests that start over.
void ClearMapCache();
