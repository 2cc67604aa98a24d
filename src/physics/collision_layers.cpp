/*
 * Maps collision layer names to bits, numbering names in order of first use in one table shared
 * for the whole run. CollisionLayerBit and CollisionLayerMask add unseen names to that table,
 * while QueryLayerMask only looks names up, so a ray can never claim a bit. CollisionLayerProblem
 * checks a body's layer name before it is used.
 */
#include "physics/collision_layers.h"

#include <vector>

#include "base/process_exit.h"

namespace {
// The game's layer names by bit number, in the order it first used them.
struct CollisionLayerTable {
  std::vector<std::string> names;
};
CollisionLayerTable layer_table;

// Strips only spaces and tabs; an all-blank text gives an empty view, e.g. "  ground\t" becomes
// "ground".
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Linear search over at most kMaxCollisionLayers names; -1 when the name has no bit yet.
int FindLayer(std::string_view name) {
  for (size_t bit = 0; bit < layer_table.names.size(); ++bit) {
    if (layer_table.names[bit] == name) return static_cast<int>(bit);
  }
  return -1;
}

// Calls `each` with every trimmed, non-empty item of a comma-separated list;
// returns true when one of them is "all".
template <class Each>
bool ForEachName(std::string_view names, Each each) {
  bool all = false;
  while (true) {
    const size_t comma = names.find(',');
    // With no comma left, substr(0, npos) takes the rest, so "a, ,b" visits "a" and "b" and skips
    // the blank item.
    const std::string_view name = Trimmed(names.substr(0, comma));
    if (name == kAllLayersWord) {
      all = true;
    } else if (!name.empty()) {
      each(name);
    }
    if (comma == std::string_view::npos) return all;
    names.remove_prefix(comma + 1);
  }
}
}  // namespace

uint16_t CollisionLayerBit(std::string_view name) {
  name = Trimmed(name);
  int bit = FindLayer(name);
  if (bit < 0) {
    // Checked before appending, so bit stays at most 15 and 1u << bit fits in uint16_t.
    if (layer_table.names.size() >= static_cast<size_t>(kMaxCollisionLayers)) {
      ExitWithMessage("error: too many collision layers: a game has at most " +
                      std::to_string(kMaxCollisionLayers) + ", and \"" + std::string(name) +
                      "\" would be the " + std::to_string(kMaxCollisionLayers + 1) + "th\n");
    }
    layer_table.names.emplace_back(name);
    bit = static_cast<int>(layer_table.names.size()) - 1;
  }
  return static_cast<uint16_t>(1u << bit);
}

uint16_t CollisionLayerMask(std::string_view names) {
  uint16_t mask = 0;
  // Names still get bits when "all" is in the list, e.g. "all,water" registers water.
  const bool all = ForEachName(names, [&mask](std::string_view name) { mask |= CollisionLayerBit(name); });
  return all ? kAllLayers : mask;
}

uint16_t QueryLayerMask(std::string_view names) {
  uint16_t mask = 0;
  const bool all = ForEachName(names, [&mask](std::string_view name) {
    const int bit = FindLayer(name);
    if (bit >= 0) mask |= static_cast<uint16_t>(1u << bit);
  });
  return all ? kAllLayers : mask;
}

std::string CollisionLayerProblem(std::string_view name) {
  name = Trimmed(name);
  // The name is trimmed first, so " all " is rejected as well.
  if (name.empty() || name == kAllLayersWord || name.find(',') != std::string_view::npos) {
    return "Rigidbody cannot build its body: collision_layer must name one layer (not empty, "
           "without commas, not \"all\"), got \"" + std::string(name) + "\"";
  }
  return "";
}
