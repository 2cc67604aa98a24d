#pragma once
#include <string>

#include <rapidjson/document.h>

#include "scene/actor.h"

struct lua_State;

enum class OverrideConversion { Pushed, Skipped, NotAValue };

// Pushes the Lua value of one component override read from JSON: a string (up
// to its first NUL), a boolean, a number (a double within float range becomes
// the nearest float), null as 0. An integer beyond 32 bits pushes nothing and
// is Skipped; an array or object pushes nothing and is NotAValue.
OverrideConversion PushOverrideValue(lua_State* L, const rapidjson::Value& value);

// Creates the component under `key` unless the actor has one, then applies the
// overrides (may be null) to it.
void AddComponentFromJson(Actor& actor, const std::string& key, const std::string& type_name,
                          const ComponentRef& parent, const rapidjson::Value* overrides,
                          const std::string& path);
ComponentRef CreateLuaComponent(Actor& actor, const std::string& key,
                                const std::string& type_name, const ComponentRef& parent);
// The actor has let go of the component (destroyed, removed, purged, released
// at exit). A native one is now freed by Lua's collector once no script holds
// it; the collector is told about the memory the object holds, which its small
// userdata hides, so that dropped components are collected at the pace of that
// memory instead of piling up.
void ReleaseComponent(const ComponentRef& component);
ComponentRef CreateNativeComponent(Actor& actor, const std::string& key,
                                   const std::string& type_name, const ComponentRef& parent);
