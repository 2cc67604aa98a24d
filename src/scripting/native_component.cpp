/*
 * Keeps the process-wide list of native component types in one vector. Registration adds or
 * replaces entries by name, lookup scans the list in order, and callers read the whole list by
 * reference.
 */
#include "scripting/native_component.h"

#include <algorithm>

namespace {
// The registered types, in registration order (the order "did you mean" lists them).
struct NativeComponentTable {
  std::vector<NativeComponentType> types;
};
NativeComponentTable native_components;
}  // namespace

void RegisterNativeComponentType(const NativeComponentType& type) {
  auto& types = native_components.types;
  auto same = std::find_if(types.begin(), types.end(),
                           [&type](const NativeComponentType& t) { return t.name == type.name; });
  // A repeated name overwrites in place, so the entry keeps its first registration's position.
  if (same != types.end()) {
    *same = type;
  } else {
    types.push_back(type);
  }
}

const NativeComponentType* FindNativeComponentType(const std::string& name) {
  for (const NativeComponentType& type : native_components.types) {
    // This pointer into the vector holds only until a new name is registered, since push_back may
    // reallocate.
    if (type.name == name) return &type;
  }
  return nullptr;
}

const std::vector<NativeComponentType>& NativeComponentTypes() { return native_components.types; }
