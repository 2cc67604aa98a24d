#pragma once
#include <string>

#include <rapidjson/document.h>

#include "base/actor_id.h"
#include "scripting/component_map.h"

struct lua_State;

enum class OverrideConversion { Pushed, Skipped, NotAValue };

// Pushes the Lua value of one component override read from JSON: a string (up
// to its first NUL), a boolean, a number (a double within float range becomes
// the nearest float), null as 0. An integer beyond 32 bits pushes nothing and
// is Skipped; an array or object pushes nothing and is NotAValue.
OverrideConversion PushOverrideValue(lua_State* L, const rapidjson::Value& value);

// Makes a component of `type_name` for the actor `owner`, with its `actor` and
// `enabled` fields set. A native one copies `parent`'s object when `parent` is
// one; a Lua one is a new table that reads every field it lacks from `parent`,
// or from the type's table when `parent` is null (an unknown type is fatal).
// Attaching it to an actor is the scene's business.
ComponentRef MakeComponent(ActorId owner, const std::string& type_name,
                           const ComponentRef& parent);

// Sets the component's `key` field, the key its actor files it under.
void SetComponentKey(const ComponentRef& component, const std::string& key);

// Sets each override of a JSON component entry on the component; a value that
// no component can hold, or one the component refuses, is fatal. `key` and
// `path` name the entry in the messages.
void ApplyComponentOverrides(const ComponentRef& component, const rapidjson::Value& overrides,
                             const std::string& key, const std::string& path);

// The actor has let go of the component (destroyed, removed, purged, released
// at exit), after its OnDestroy: its event subscriptions end here, so no
// publish calls it again. A native one is now freed by Lua's collector once no
// script holds it; the collector is told about the memory the object holds,
// which its small userdata hides, so that dropped components are collected at
// the pace of that memory instead of piling up.
void ReleaseComponent(const ComponentRef& component);
