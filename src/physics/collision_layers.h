#pragma once
// Collision layers: names a game gives its bodies, each one bit of 16. Two
// shapes touch only when each one's layer is among those the other collides
// with. The names are numbered in the order they are first used, for the
// whole run (a scene change keeps them).
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kMaxCollisionLayers = 16;
inline constexpr uint16_t kAllLayers = 0xFFFF;
// The word a list of layers uses for every layer.
inline constexpr std::string_view kAllLayersWord = "all";

// The bit of a body's layer name (surrounding spaces are not part of it);
// a new name takes the next bit. The 17th name ends the game with a message.
uint16_t CollisionLayerBit(std::string_view name);
// The bits of a comma-separated list of names, or every bit for "all" among
// them; empty items are passed over. New names take bits as above.
uint16_t CollisionLayerMask(std::string_view names);
// The same for a query (a ray): names no body has used match nothing and take
// no bit.
uint16_t QueryLayerMask(std::string_view names);
// Why `name` cannot be a body's layer, or "" when it can: it must name one
// layer (not empty, no comma, not "all").
std::string CollisionLayerProblem(std::string_view name);
