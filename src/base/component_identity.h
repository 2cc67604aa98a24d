#pragma once
#include <string>

#include "base/actor_id.h"

// The key a component reads until an actor files it under one.
inline constexpr const char kUnattachedComponentKey[] = "???";

// The fields every native component shares with a Lua one, declared once for
// every native type: its type's name, its key on its actor, the actor, and
// whether its lifecycle functions run. The engine sets actor and enabled when it
// makes the component and key when it attaches it.
struct ComponentIdentity {
  explicit ComponentIdentity(const char* type_name) : type(type_name) {}

  std::string type;
  std::string key = kUnattachedComponentKey;
  ActorId actor;  // the actor it belongs to, if any
  bool enabled = true;
};

// Declares one field of a native type's definition struct from a line of its
// property list, PROPERTY(C++ type, name, default).
#define DECLARE_COMPONENT_PROPERTY(type, name, value) type name = value;
